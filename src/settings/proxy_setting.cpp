// Reading and writing proxy settings.
#include "settings/proxy_setting.h"


#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::settings {

namespace {

// Converts a proxy between its address text and a ProxySetting, and keeps the global one in three
// root attributes. The address holds only type, host and port; user and password are stored beside
// it and are read only when the address parses as a proxy.
constexpr std::u16string_view kSocks5Scheme = u"socks5://";
constexpr std::u16string_view kHttpScheme = u"http://";

}  // namespace

ProxySetting ParseProxyAddress(std::u16string_view address)
{
    ProxySetting proxy;
    std::u16string_view rest;
    if (address.starts_with(kSocks5Scheme)) {
        proxy.type = ProxyType::Socks5;
        rest = address.substr(kSocks5Scheme.size());
    } else if (address.starts_with(kHttpScheme)) {
        proxy.type = ProxyType::Http;
        rest = address.substr(kHttpScheme.size());
    } else {
        return {};
    }
    if (rest.ends_with(u'/')) rest.remove_suffix(1);
    // The last colon splits off the port, so "[::1]:1080" gives "[::1]" and "1080"; the brackets
    // are then dropped.
    const std::size_t colon = rest.rfind(u':');
    if (colon == std::u16string_view::npos || colon == 0) return {};
    std::u16string_view host = rest.substr(0, colon);
    if (host.starts_with(u'[') && host.ends_with(u']')) host = host.substr(1, host.size() - 2);
    const std::u16string_view digits = rest.substr(colon + 1);
    int port = 0;
    for (const char16_t c : digits) {
        // Testing port before the next digit is added keeps it at 655359 or less, so a long run of
        // digits cannot overflow it.
        if (c < u'0' || c > u'9' || port > 65535) return {};
        port = port * 10 + (c - u'0');
    }
    // A value such as 70000 passes the loop and is refused here.
    if (digits.empty() || port < 1 || port > 65535 || host.empty()) return {};
    proxy.host = std::u16string(host);
    proxy.port = port;
    return proxy;
}

std::u16string ProxyAddress(const ProxySetting& proxy)
{
    if (proxy.type == ProxyType::None || proxy.host.empty()) return {};
    // A colon in the host marks an IPv6 address, whose brackets ParseProxyAddress removed; they go
    // back on to set the port apart.
    const bool literal = proxy.host.find(u':') != std::u16string::npos;
    const std::u16string host = literal ? u"[" + proxy.host + u"]" : proxy.host;
    std::u16string port;
    for (char c : std::to_string(proxy.port)) port += static_cast<char16_t>(c);
    return std::u16string(proxy.type == ProxyType::Socks5 ? kSocks5Scheme : kHttpScheme) + host + u":" + port;
}

ProxySetting ReadGlobalProxy()
{
    ProxySetting proxy = ParseProxyAddress(ReadRootText(keys::kProxy));
    if (proxy.type == ProxyType::None) return proxy;
    proxy.user = ReadRootText(keys::kProxyUser);
    proxy.password = ReadRootText(keys::kProxyPassword);
    return proxy;
}

void WriteGlobalProxy(const ProxySetting& proxy)
{
    WriteRootText(keys::kProxy, ProxyAddress(proxy));
    // Turning the proxy off also blanks the stored user and password.
    WriteRootText(keys::kProxyUser, proxy.type == ProxyType::None ? u"" : proxy.user);
    WriteRootText(keys::kProxyPassword, proxy.type == ProxyType::None ? u"" : proxy.password);
}

}  // namespace parlix::settings
