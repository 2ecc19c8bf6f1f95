// Proxy addresses as the settings file keeps them.
#include "settings/proxy_setting.h"

#include <gtest/gtest.h>

namespace parlix::settings {
namespace {

TEST(ProxySetting, ReadsTheAddressesItWritesAndNothingElse)
{
    struct Row {
        const char* name;
        std::u16string address;
        ProxyType type;
        std::u16string host;
        int port;
    };
    // A refused address must leave type None, an empty host and port 0, so 80a keeps neither its
    // host nor the 80. Ports run from 1 to 65535, which shuts out 0 and 70000. The brackets are
    // dropped from the host ::1 and serve to part its colons from the one before 9050.
    const Row rows[] = {
        {"Socks5", u"socks5://127.0.0.1:1080", ProxyType::Socks5, u"127.0.0.1", 1080},
        {"HttpConnect", u"http://proxy.example:3128", ProxyType::Http, u"proxy.example", 3128},
        {"Ipv6InBrackets", u"socks5://[::1]:9050", ProxyType::Socks5, u"::1", 9050},
        {"TrailingSlash", u"http://proxy.example:8080/", ProxyType::Http, u"proxy.example", 8080},
        {"NoPort", u"socks5://proxy.example", ProxyType::None, u"", 0},
        {"PortZero", u"socks5://proxy.example:0", ProxyType::None, u"", 0},
        {"PortTooHigh", u"http://proxy.example:70000", ProxyType::None, u"", 0},
        {"NotANumber", u"http://proxy.example:80a", ProxyType::None, u"", 0},
        {"OtherScheme", u"https://proxy.example:443", ProxyType::None, u"", 0},
        {"Empty", u"", ProxyType::None, u"", 0},
        {"None", u"none", ProxyType::None, u"", 0},
    };
    for (const Row& row : rows) {
        const ProxySetting proxy = ParseProxyAddress(row.address);
        EXPECT_EQ(proxy.type, row.type) << row.name;
        EXPECT_EQ(proxy.host, row.host) << row.name;
        EXPECT_EQ(proxy.port, row.port) << row.name;
        // The settings are compared and not the texts, since proxy.example:8080/ may come back
        // without its slash. Rows of type None hold no host to write.
        if (row.type != ProxyType::None) {
            EXPECT_EQ(ParseProxyAddress(ProxyAddress(proxy)), proxy) << row.name << ": written back the same";
        }
    }
}

}  // namespace
}  // namespace parlix::settings
