// Splits a service address (an http or https URL) into what the HTTP client connects to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::ai {

struct ServiceAddress {
    bool secure = false;   // https: TLS
    std::u16string host;   // without brackets for an IPv6 literal
    std::uint16_t port = 0;  // the address's port, else the scheme's default (443 or 80)
    std::u16string path;   // "/" when the address names none; the query and fragment are left out
};

// "https://api.example.com:8443/v1/chat?x=1#top" -> TLS, "api.example.com", 8443, "/v1/chat".
// The scheme is http or https in any letter case; user information before an "@" is dropped.
// Nothing for any other scheme, an empty host, or a port that is not a number from 1 to 65535.
std::optional<ServiceAddress> SplitServiceAddress(std::u16string_view address);

}  // namespace parlix::ai
