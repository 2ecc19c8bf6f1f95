// Service addresses split into what the HTTP client connects to, and addresses refused.
#include "ai/service_address.h"

#include <gtest/gtest.h>

namespace parlix::ai {
namespace {

// An empty `parts` means the address must be refused as a whole; there is no row for a partly
// split address.
struct AddressCase {
    const char* name;
    std::u16string address;
    std::optional<ServiceAddress> parts;
};

// Returns the optional rather than the plain struct, so that a row can hold either this or
// std::nullopt in the same column.
std::optional<ServiceAddress> Parts(bool secure, std::u16string host, std::uint16_t port, std::u16string path)
{
    return ServiceAddress{secure, std::move(host), port, std::move(path)};
}

TEST(SplitServiceAddress, GivesSchemeHostPortAndPathWithoutQuery)
{
    // The port comes from the scheme unless the address names one: 443 for https, 80 for http. A
    // named port must be a whole number from 1 to 65535, so 0, 65536 and "8o" refuse the address
    // instead of falling back to the default. A missing path becomes "/", also when a query
    // follows the host directly, and an IPv6 host loses its brackets, since they belong to the
    // address syntax and not to the host.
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
        // The fatal assertion leaves the test on a mismatch, so past this line both optionals are
        // filled or both are empty. The check of `parts` alone on the next line therefore also
        // covers the dereferences of `c.parts`.
        ASSERT_EQ(parts.has_value(), c.parts.has_value());
        if (!parts) continue;
        EXPECT_EQ(parts->secure, c.parts->secure);
        EXPECT_EQ(parts->host, c.parts->host);
        EXPECT_EQ(parts->port, c.parts->port);
        EXPECT_EQ(parts->path, c.parts->path);
    }
}

// A key pasted into the address: found, named, and masked wherever the address is shown.
TEST(AddressSecrets, FoundAndMasked)
{
    using Kind = AddressSecret::Kind;
    // `parameter` is the name exactly as the address spells it, with its letter case and escapes
    // kept: "api%5Fkey" is recognised as a key name but reported undecoded. `masked` is the whole
    // address with each secret value replaced by three asterisks, whatever its length, and
    // everything around it, separators and harmless parameters included, left byte for byte.
    const struct {
        const char* name;
        std::u16string address;
        Kind kind;
        std::u16string parameter;
        std::u16string masked;
    } cases[] = {
        {"BuiltInEndpoint", u"https://api.anthropic.com/v1/messages", Kind::None, u"",
         u"https://api.anthropic.com/v1/messages"},
        {"HarmlessQuery", u"https://h/v1/chat?api-version=2024-02-01&alt=json#top", Kind::None, u"",
         u"https://h/v1/chat?api-version=2024-02-01&alt=json#top"},
        {"UserAndPassword", u"https://me:sk-1@h:8443/v1", Kind::UserInfo, u"", u"https://***@h:8443/v1"},
        {"UserOnly", u"http://sk-1@h/v1", Kind::UserInfo, u"", u"http://***@h/v1"},
        {"AtInThePathIsNoUser", u"http://h/v1/@models?x=a@b", Kind::None, u"", u"http://h/v1/@models?x=a@b"},
        {"GeminiKey", u"https://g.example/v1beta/models/m:generateContent?key=AIza-1", Kind::Parameter, u"key",
         u"https://g.example/v1beta/models/m:generateContent?key=***"},
        {"ApiKeyAmongOthers", u"https://h/v1?a=1&api_key=sk-1&b=2", Kind::Parameter, u"api_key",
         u"https://h/v1?a=1&api_key=***&b=2"},
        {"CamelCase", u"https://h/v1?apiKey=sk-1", Kind::Parameter, u"apiKey", u"https://h/v1?apiKey=***"},
        {"HeaderStyle", u"https://h/v1?X-Api-Key=sk-1", Kind::Parameter, u"X-Api-Key", u"https://h/v1?X-Api-Key=***"},
        {"Escaped", u"https://h/v1?api%5Fkey=sk-1", Kind::Parameter, u"api%5Fkey", u"https://h/v1?api%5Fkey=***"},
        {"Token", u"https://h/v1?token=t-1", Kind::Parameter, u"token", u"https://h/v1?token=***"},
        {"AccessTokenInFragment", u"https://h/v1#access_token=t-1&state=x", Kind::Parameter, u"access_token",
         u"https://h/v1#access_token=***&state=x"},
        {"ClientSecret", u"https://h/v1?client_secret=c-1", Kind::Parameter, u"client_secret",
         u"https://h/v1?client_secret=***"},
        {"Password", u"https://h/v1?password=p;user=me", Kind::Parameter, u"password",
         u"https://h/v1?password=***;user=me"},
        {"Signature", u"https://h/v1?sig=s-1", Kind::Parameter, u"sig", u"https://h/v1?sig=***"},
        {"Authorization", u"https://h/v1?Authorization=Bearer%20sk-1", Kind::Parameter, u"Authorization",
         u"https://h/v1?Authorization=***"},
        {"TwoSecretsBothMasked", u"https://u:p@h/v1?key=1&token=2", Kind::UserInfo, u"",
         u"https://***@h/v1?key=***&token=***"},
        {"NameWithoutValue", u"https://h/v1?key", Kind::Parameter, u"key", u"https://h/v1?key"},
        {"WithoutScheme", u"sk-1@h/v1?key=1", Kind::UserInfo, u"", u"***@h/v1?key=***"},
        {"PlainText", u"my key is sk-1", Kind::None, u"", u"my key is sk-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AddressSecret secret = SecretOf(c.address);
        EXPECT_EQ(secret.kind, c.kind);
        EXPECT_EQ(secret.parameter, c.parameter);
        // Masking goes further than the single finding above: in that same address the login,
        // `key` and `token` are all replaced. It also works on text SplitServiceAddress would
        // refuse, such as an address without a scheme, because what the user typed may be shown
        // before it is valid. A name without "=" is still reported, but there is no value to mask,
        // so the address comes back unchanged.
        EXPECT_EQ(MaskedServiceAddress(c.address), c.masked);
    }
}

}  // namespace
}  // namespace parlix::ai
