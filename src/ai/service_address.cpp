// The parts of a service address.
#include "ai/service_address.h"

#include <algorithm>
#include <array>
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

constexpr std::u16string_view kMask = u"***";

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    c = AsciiLower(c);
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// "X-Api%5FKey" -> "xapikey": escapes read, letters folded, separators dropped.
std::u16string FoldedName(std::u16string_view name)
{
    std::u16string folded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c == u'%' && i + 2 < name.size() && HexValue(name[i + 1]) >= 0 && HexValue(name[i + 2]) >= 0) {
            c = static_cast<char16_t>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2]));
            i += 2;
        }
        if (c == u'-' || c == u'_' || c == u'.') continue;
        folded += AsciiLower(c);
    }
    return folded;
}

bool IsSecretName(std::u16string_view name)
{
    static constexpr std::array<std::u16string_view, 5> kEndings = {u"key", u"token", u"secret", u"password",
                                                                    u"passwd"};
    static constexpr std::array<std::u16string_view, 7> kNames = {u"auth", u"authorization", u"pass", u"pwd",
                                                                  u"sig",  u"signature",     u"bearer"};
    const std::u16string folded = FoldedName(name);
    return std::ranges::any_of(kEndings, [&](std::u16string_view ending) { return folded.ends_with(ending); }) ||
           std::ranges::find(kNames, folded) != kNames.end();
}

// Where the parts of an address lie, as offsets into it: the authority after "scheme://" (from
// the start when the scheme was left out, as in "api.example/v1?key=..."), up to the path or
// the parameters after the first "?" or "#".
struct AddressLayout {
    std::size_t authorityBegin = 0;
    std::size_t authorityEnd = 0;
    std::size_t userInfoEnd = std::u16string_view::npos;  // the last "@" of the authority
};

AddressLayout LayoutOf(std::u16string_view address)
{
    AddressLayout layout;
    const auto schemeEnd = address.find(u"://");
    if (schemeEnd != std::u16string_view::npos) layout.authorityBegin = schemeEnd + 3;
    layout.authorityEnd = std::min(address.find_first_of(u"/?#", layout.authorityBegin), address.size());
    const auto at = address.substr(0, layout.authorityEnd).rfind(u'@');
    if (at != std::u16string_view::npos && at >= layout.authorityBegin) layout.userInfoEnd = at;
    return layout;
}

// Calls visit(nameBegin, nameEnd, valueEnd) for every parameter of the query and fragment
// ("a=1&b=2;c" has three), as offsets into the address.
template <typename Visit>
void ForEachParameter(std::u16string_view address, std::size_t from, Visit visit)
{
    auto at = address.find_first_of(u"?#", from);
    while (at != std::u16string_view::npos && at < address.size()) {
        const std::size_t begin = at + 1;
        const std::size_t end = std::min(address.find_first_of(u"&;#", begin), address.size());
        const std::size_t equals = std::min(address.find(u'=', begin), end);
        visit(begin, equals, end);
        at = end;
    }
}

}  // namespace

AddressSecret SecretOf(std::u16string_view address)
{
    const AddressLayout layout = LayoutOf(address);
    if (layout.userInfoEnd != std::u16string_view::npos) return {AddressSecret::Kind::UserInfo, {}};
    AddressSecret found;
    ForEachParameter(address, layout.authorityEnd, [&](std::size_t begin, std::size_t equals, std::size_t) {
        const auto name = address.substr(begin, equals - begin);
        if (found.kind == AddressSecret::Kind::None && IsSecretName(name)) {
            found = {AddressSecret::Kind::Parameter, std::u16string(name)};
        }
    });
    return found;
}

std::u16string MaskedServiceAddress(std::u16string_view address)
{
    const AddressLayout layout = LayoutOf(address);
    std::u16string masked(address.substr(0, layout.authorityBegin));
    std::size_t copied = layout.authorityBegin;
    if (layout.userInfoEnd != std::u16string_view::npos) {
        masked += kMask;
        copied = layout.userInfoEnd;
    }
    ForEachParameter(address, layout.authorityEnd, [&](std::size_t begin, std::size_t equals, std::size_t end) {
        if (equals == end || !IsSecretName(address.substr(begin, equals - begin))) return;
        masked += address.substr(copied, equals + 1 - copied);
        masked += kMask;
        copied = end;
    });
    masked += address.substr(copied);
    return masked;
}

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
