// Writing our own "DCC SEND" offer.
#include "dcc/send_offer.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace parlix::dcc {

std::string OfferedFileName(std::string_view path)
{
    const auto slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name) {
        // Plain char may be signed: the bytes of a UTF-8 letter would then be negative, count as
        // below 0x20 and turn into '_'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"') c = '_';
    }
    // A path that ends in a slash, or an empty one, leaves no name.
    return name.empty() ? "file" : name;
}

std::string SendOfferText(std::string_view name, std::string_view address, std::uint16_t port, std::int64_t size,
                          std::string_view token)
{
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string host(address);
    std::string written;
    in_addr ipv4{};
    in6_addr ipv6{};
    if (::inet_pton(AF_INET, host.c_str(), &ipv4) == 1) {
        written = std::to_string(ntohl(ipv4.s_addr));
    } else if (::inet_pton(AF_INET6, host.c_str(), &ipv6) == 1) {
        written = host;
    } else {
        return {};
    }
    const bool quoted = name.find(' ') != std::string_view::npos;
    std::string text = "DCC SEND ";
    text += quoted ? "\"" + std::string(name) + "\"" : std::string(name);
    text += " " + written + " " + std::to_string(port) + " " + std::to_string(size);
    if (!token.empty()) text += " " + std::string(token);
    return text;
}

}  // namespace parlix::dcc
