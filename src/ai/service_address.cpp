// The parts of a service address.
#include "ai/service_address.h"

#include <algorithm>
#include <charconv>

namespace parlix::ai {

namespace {

// Cuts an address from left to right with string views: scheme, authority, host and port, then
// path. SplitServiceAddress gives up with nothing at the first part it can't accept, so a caller
// never sees a half-filled result. This helper compares the scheme and needs its second argument
// in lower case; ParsePort checks the port's digits and range.
bool EqualsAsciiIgnoreCase(std::u16string_view text, std::u16string_view lower)
{
    return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char16_t a, char16_t b) {
        return (a >= u'A' && a <= u'Z' ? static_cast<char16_t>(a + (u'a' - u'A')) : a) == b;
    });
}

std::optional<std::uint16_t> ParsePort(std::u16string_view digits)
{
    // Five digits reach 99999 at most, which fits value, so from_chars can't overflow below.
    // Leading zeros count as digits: "00080" is 80, "000080" is refused.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    std::string ascii;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        ascii += static_cast<char>(c);
    }
    unsigned value = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<ServiceAddress> SplitServiceAddress(std::u16string_view address)
{
    const auto schemeEnd = address.find(u"://");
    if (schemeEnd == std::u16string_view::npos) return std::nullopt;
    ServiceAddress result;
    const auto scheme = address.substr(0, schemeEnd);
    if (EqualsAsciiIgnoreCase(scheme, u"https")) {
        result.secure = true;
    } else if (!EqualsAsciiIgnoreCase(scheme, u"http")) {
        return std::nullopt;
    }
    const auto rest = address.substr(schemeEnd + 3);
    // find_first_of gives npos, the largest value, when nothing is found; min then takes the whole
    // rest. For "api.example.com:8443/v1" the authority ends at 20.
    const auto authorityEnd = std::min(rest.find_first_of(u"/?#"), rest.size());
    auto authority = rest.substr(0, authorityEnd);
    // Must come before the port is looked for, since "user:pw@host" has a colon of its own. The
    // last "@" counts.
    if (const auto at = authority.rfind(u'@'); at != std::u16string_view::npos) authority.remove_prefix(at + 1);

    // "[::1]:8080": the port follows the closing bracket of an IPv6 literal.
    std::u16string_view host = authority;
    std::u16string_view port;
    if (authority.starts_with(u'[')) {
        const auto close = authority.find(u']');
        if (close == std::u16string_view::npos) return std::nullopt;
        // For "[::1]:8080" close is 4, so three characters from 1 give "::1", and ":8080" remains.
        host = authority.substr(1, close - 1);
        const auto after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != u':') return std::nullopt;
            port = after.substr(1);
        }
    } else if (const auto colon = authority.rfind(u':'); colon != std::u16string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    result.host = host;
    // Also reached by "host:", whose empty port counts as none given.
    if (port.empty()) {
        result.port = result.secure ? 443 : 80;
    } else {
        const auto parsed = ParsePort(port);
        if (!parsed) return std::nullopt;
        result.port = *parsed;
    }

    auto path = rest.substr(authorityEnd);
    path = path.substr(0, std::min(path.find_first_of(u"?#"), path.size()));
    result.path = path.empty() ? u"/" : std::u16string(path);
    return result;
}

}  // namespace parlix::ai
