// The proxy a connection goes through: the global one of the settings, or an entry's own.
#pragma once

#include <string>
#include <string_view>

namespace parlix::settings {

enum class ProxyType { None, Socks5, Http };

struct ProxySetting {
    ProxyType type = ProxyType::None;
    std::u16string host;
    int port = 0;
    std::u16string user;
    std::u16string password;

    bool operator==(const ProxySetting&) const = default;
};

// Which proxy a server entry uses.
enum class ProxyChoice { Global, None, Own };

// "socks5://host:port", "http://host:port" ("[::1]:1080" for an IPv6 address) -> the type, host
// and port (user and password are kept apart). Anything else, or a port outside 1 to 65535, is
// no proxy.
ProxySetting ParseProxyAddress(std::u16string_view address);
// The same form back; empty for no proxy.
std::u16string ProxyAddress(const ProxySetting& proxy);

// The global proxy (root attributes Proxy, ProxyUser and ProxyPassword, the password sealed).
// None of these save.
ProxySetting ReadGlobalProxy();
void WriteGlobalProxy(const ProxySetting& proxy);

}  // namespace parlix::settings
