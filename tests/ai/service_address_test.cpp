// Service addresses split into what the HTTP client connects to, and addresses refused.
#include "ai/service_address.h"

#include <gtest/gtest.h>

namespace parlix::ai {
namespace {

// A table of addresses goes through SplitServiceAddress, and each result is compared field by
// field with the parts expected. An empty optional in a row means that the address must be refused
// as a whole, not split in part. The rows down to the user information must split; those after it,
// from another scheme to an unclosed IPv6 bracket, must give nothing.
struct AddressCase {
    const char* name;
    std::u16string address;
    std::optional<ServiceAddress> parts;
};

std::optional<ServiceAddress> Parts(bool secure, std::u16string host, std::uint16_t port, std::u16string path)
{
    return ServiceAddress{secure, std::move(host), port, std::move(path)};
}

TEST(SplitServiceAddress, GivesSchemeHostPortAndPathWithoutQuery)
{
    // Without a port the scheme decides it: 443 for https, 80 for http. An IPv6 host loses its
    // brackets, so [::1]:9000 gives ::1 and 9000, and a missing path becomes a single slash.
    const AddressCase cases[] = {
        {"HttpsDefaultPort", u"https://api.example.com/v1/messages", Parts(true, u"api.example.com", 443, u"/v1/messages")},
        {"HttpDefaultPort", u"http://localhost/v1/chat", Parts(false, u"localhost", 80, u"/v1/chat")},
        {"OwnPort", u"http://127.0.0.1:8080/v1/chat/completions",
         Parts(false, u"127.0.0.1", 8080, u"/v1/chat/completions")},
        {"SchemeInCapitals", u"HTTPS://h/p", Parts(true, u"h", 443, u"/p")},
        {"QueryAndFragmentNotSent", u"https://h:8443/v1/x:gen?key=secret#top", Parts(true, u"h", 8443, u"/v1/x:gen")},
        {"NoPath", u"http://h:81", Parts(false, u"h", 81, u"/")},
        {"QueryWithoutPath", u"http://h?x=1", Parts(false, u"h", 80, u"/")},
        {"Ipv6Literal", u"http://[::1]:9000/chat", Parts(false, u"::1", 9000, u"/chat")},
        {"UserInformationDropped", u"http://user:pw@h/chat", Parts(false, u"h", 80, u"/chat")},
        {"OtherScheme", u"ftp://h/chat", std::nullopt},
        {"NoScheme", u"api.example.com/v1/messages", std::nullopt},
        {"Empty", u"", std::nullopt},
        {"EmptyHost", u"https:///v1", std::nullopt},
        {"PortZero", u"http://h:0/", std::nullopt},
        {"PortTooLarge", u"http://h:65536/", std::nullopt},
        {"PortNotNumber", u"http://h:8o/", std::nullopt},
        {"UnclosedIpv6", u"http://[::1/", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = SplitServiceAddress(c.address);
        // Checked before the fields because they are read through both optionals. A mismatch here
        // ends the whole test, so the rows after it do not run.
        ASSERT_EQ(parts.has_value(), c.parts.has_value());
        if (!parts) continue;
        EXPECT_EQ(parts->secure, c.parts->secure);
        EXPECT_EQ(parts->host, c.parts->host);
        EXPECT_EQ(parts->port, c.parts->port);
        EXPECT_EQ(parts->path, c.parts->path);
    }
}

}  // namespace
}  // namespace parlix::ai
