// The irc:// link reader: scheme, host, port and channel list, percent-decoded and checked.
#include "app/lib/irc_url.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace parlix::app {

namespace {

// Turns link text into a checked IrcUrl, and an IrcUrl into the command that joins its channels.
// ParseIrcUrl strips the scheme and the query, then gives the authority to ReadAuthority and the
// path to ReadChannels. Both fill the same IrcUrl, and a false from either one discards it whole.
// Channel names are checked after percent-decoding, so an escaped blank is refused like a plain
// one. JoinCommandFor repeats none of these checks and relies on them having been made.
constexpr std::string_view kIrc = "irc://";
constexpr std::string_view kIrcs = "ircs://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test comes first because std::equal reads prefix.size() characters of the text.
    // Only the text side is lowered, so the prefix must be given in lower case.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%23chan" -> "#chan"; a broken escape makes the whole piece invalid.
std::optional<std::string> PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: for "%4" 0 + 2 >= 2 refuses the piece, for "%41" 2
        // < 3 lets it pass.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For "%23" this is 2 * 16 + 3 = 35, the "#". Decoding is a single pass, so "%2523"
        // becomes "%23" and stays that way.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Blanks, commas and control characters end or split protocol lines and command lines, so a
// name that holds one is refused rather than cleaned.
bool IsSafeName(std::string_view name)
{
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the bytes of a UTF-8 name are negative and would count as below
        // 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == ' ' || c == ',';
    });
}

bool IsLinkFlag(std::string_view piece)
{
    constexpr std::array<std::string_view, 4> kFlags = {"isnick", "isserver", "needpass", "needkey"};
    return std::find(kFlags.begin(), kFlags.end(), piece) != kFlags.end();
}

bool IsChannelPrefix(char c)
{
    return c == '#' || c == '&' || c == '+' || c == '!';
}

// "host", "host:6697", "[::1]:6667" -> host and port (the default when absent).
bool ReadAuthority(std::string_view authority, IrcUrl& url)
{
    // The last "@" ends the user info, so "a@b@host" leaves "host".
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        // For "[::1]:6667" close is 4, so the host is the 3 characters "::1" and the rest is
        // ":6667".
        url.host = std::string(authority.substr(1, close - 1));
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return false;
            }
            portText = rest.substr(1);
        }
    } else {
        // An IPv6 address without brackets is cut at its first colon: "::1" leaves an empty host,
        // which is refused below.
        const size_t colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
        }
    }
    if (!IsSafeName(url.host) || url.host.find_first_of("/?#%") != std::string::npos) {
        return false;
    }
    // "host:" counts as having no port and keeps the default that the caller set for the scheme.
    if (portText.empty()) {
        return true;
    }
    int port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end test refuses trailing text such as "6667x", where from_chars stops at the "x"
    // without an error. A number too large for int comes back as an error.
    if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
        return false;
    }
    url.port = port;
    return true;
}

// "#a,%23b,c,needkey" -> "#a", "#b", "#c".
bool ReadChannels(std::string_view path, IrcUrl& url)
{
    while (!path.empty()) {
        const size_t comma = path.find(',');
        const std::string_view raw = path.substr(0, comma);
        path = comma == std::string_view::npos ? std::string_view() : path.substr(comma + 1);
        // The split at commas comes before decoding, so an escaped comma ("%2C") stays inside its
        // piece and fails IsSafeName instead of making two channels.
        std::optional<std::string> piece = PercentDecode(raw);
        if (!piece) {
            return false;
        }
        // Flags are matched before a "#" is added, so "needkey" is skipped while "#needkey" is a
        // channel.
        if (piece->empty() || IsLinkFlag(*piece)) {
            continue;
        }
        if (!IsChannelPrefix(piece->front())) {
            piece->insert(piece->begin(), '#');
        }
        // The size test refuses a prefix with no name after it, such as a lone "#".
        if (!IsSafeName(*piece) || piece->size() < 2) {
            return false;
        }
        url.channels.push_back(std::move(*piece));
    }
    return true;
}

}  // namespace

std::optional<IrcUrl> ParseIrcUrl(std::string_view text)
{
    IrcUrl url;
    if (StartsWithNoCase(text, kIrcs)) {
        url.tls = true;
        // Set before ReadAuthority runs, so that a port written in the link replaces it.
        url.port = 6697;
        text.remove_prefix(kIrcs.size());
    } else if (StartsWithNoCase(text, kIrc)) {
        text.remove_prefix(kIrc.size());
    } else {
        return std::nullopt;
    }
    // The query goes before the path is looked for, otherwise a "/" or "#" inside it would be
    // taken as the path's start.
    if (const size_t query = text.find('?'); query != std::string_view::npos) {
        text = text.substr(0, query);
    }
    // The path starts at the first "/" or at a bare "#" (a link whose channel was not escaped).
    const size_t pathStart = text.find_first_of("/#");
    if (!ReadAuthority(text.substr(0, pathStart), url)) {
        return std::nullopt;
    }
    if (pathStart == std::string_view::npos) {
        return url;
    }
    std::string_view path = text.substr(pathStart);
    // Only a slash is dropped; a bare "#" is part of the channel name and stays.
    if (path.front() == '/') {
        path.remove_prefix(1);
    }
    if (!ReadChannels(path, url)) {
        return std::nullopt;
    }
    return url;
}

std::string JoinCommandFor(const IrcUrl& url)
{
    if (url.channels.empty()) {
        return {};
    }
    std::string command = "/join ";
    for (size_t i = 0; i < url.channels.size(); ++i) {
        command += (i == 0 ? "" : ",") + url.channels[i];
    }
    return command;
}

}  // namespace parlix::app
