// Finds the web, mail and IRC addresses in a display line.
#include "render/url_spans.h"

#include <algorithm>
#include <array>
#include <optional>

namespace parlix::render {
namespace {

constexpr char kColour = '\x03';

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view text, std::string_view lower)
{
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) { return Lower(a) == b; });
}

// The byte ends an address: blanks and every control code (formatting codes included), and the
// characters that quote or bracket an address in running text.
bool EndsAddress(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b == 0x7F || c == '<' || c == '>' || c == '"';
}

// Digits right after a colour code ("\x0304http://...") are code, not part of a word.
bool DigitsOfColourCode(std::string_view bytes, std::size_t digitEnd)
{
    std::size_t i = digitEnd;
    while (i > 0 && (IsDigit(bytes[i - 1]) || bytes[i - 1] == ',') && digitEnd - i < 5) --i;
    return i > 0 && bytes[i - 1] == kColour;
}

bool BoundaryBefore(std::string_view bytes, std::size_t start)
{
    if (start == 0) return true;
    const char before = bytes[start - 1];
    if (IsAsciiLetter(before) || static_cast<unsigned char>(before) >= 0x80) return false;
    if (IsDigit(before)) return DigitsOfColourCode(bytes, start);
    return before != '.' && before != '/' && before != '@' && before != '-' && before != '_';
}

// The end of the address that starts at start: the first byte that ends it, then back over the
// punctuation that closes a sentence or a bracket the address did not open.
std::size_t AddressEnd(std::string_view bytes, std::size_t start)
{
    std::size_t end = start;
    while (end < bytes.size() && !EndsAddress(bytes[end])) ++end;
    while (end > start) {
        const char last = bytes[end - 1];
        if (std::string_view(".,;:!?'*").find(last) != std::string_view::npos) {
            --end;
            continue;
        }
        if (last == ')' || last == ']') {
            const char open = last == ')' ? '(' : '[';
            const std::string_view address = bytes.substr(start, end - start);
            if (std::count(address.begin(), address.end(), open) < std::count(address.begin(), address.end(), last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

// The scheme that ends just before the ':' at colon, if it is one of ours: its first byte.
std::optional<std::size_t> SchemeStart(std::string_view bytes, std::size_t colon, bool slashes)
{
    std::size_t start = colon;
    while (start > 0 && IsAsciiLetter(bytes[start - 1]) && colon - start < 6) --start;
    const std::string_view scheme = bytes.substr(start, colon - start);
    static constexpr std::array<std::string_view, 5> kWithSlashes = {"http", "https", "ftp", "irc", "ircs"};
    const bool known = slashes ? std::any_of(kWithSlashes.begin(), kWithSlashes.end(),
                                             [&](std::string_view s) { return SameLetters(scheme, s); })
                               : SameLetters(scheme, "mailto");
    if (!known || !BoundaryBefore(bytes, start)) return std::nullopt;
    return start;
}

// The address that starts at start and whose body starts at bodyStart; none when the body is empty.
std::optional<UrlSpan> AddressFrom(std::string_view bytes, std::size_t start, std::size_t bodyStart)
{
    const std::size_t end = AddressEnd(bytes, start);
    if (end <= bodyStart) return std::nullopt;
    return UrlSpan{start, end};
}

std::optional<UrlSpan> AddressAtColon(std::string_view bytes, std::size_t colon)
{
    const bool slashes = bytes.substr(colon, 3) == "://";
    const std::optional<std::size_t> start = SchemeStart(bytes, colon, slashes);
    if (!start) return std::nullopt;
    return AddressFrom(bytes, *start, colon + (slashes ? 3 : 1));
}

std::optional<UrlSpan> AddressAtWww(std::string_view bytes, std::size_t at)
{
    if (!SameLetters(bytes.substr(at, 4), "www.") || !BoundaryBefore(bytes, at)) return std::nullopt;
    const std::optional<UrlSpan> span = AddressFrom(bytes, at, at + 4);
    // "www." followed by a dot or nothing more is no host.
    if (!span || bytes[at + 4] == '.') return std::nullopt;
    return span;
}

}  // namespace

std::vector<UrlSpan> FindUrls(std::string_view bytes)
{
    // Every address holds a ':' ("scheme:") or is "www." and a host: the candidates are found by
    // looking for those two bytes only (memchr-fast), so a line without an address costs little.
    std::vector<UrlSpan> candidates;
    for (std::size_t colon = bytes.find(':'); colon != std::string_view::npos; colon = bytes.find(':', colon + 1)) {
        if (const std::optional<UrlSpan> span = AddressAtColon(bytes, colon)) candidates.push_back(*span);
    }
    for (std::size_t dot = bytes.find('.', 3); dot != std::string_view::npos; dot = bytes.find('.', dot + 1)) {
        if (const std::optional<UrlSpan> span = AddressAtWww(bytes, dot - 3)) candidates.push_back(*span);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const UrlSpan& a, const UrlSpan& b) { return a.start < b.start; });
    // "http://www.a" is found twice; an address inside another is part of it.
    std::vector<UrlSpan> spans;
    for (const UrlSpan& span : candidates) {
        if (spans.empty() || span.start >= spans.back().end) spans.push_back(span);
    }
    return spans;
}

std::u16string UrlTarget(std::u16string_view drawn)
{
    const bool www = drawn.size() >= 4 && (drawn[0] | 0x20) == u'w' && (drawn[1] | 0x20) == u'w' &&
                     (drawn[2] | 0x20) == u'w' && drawn[3] == u'.';
    return www ? u"http://" + std::u16string(drawn) : std::u16string(drawn);
}

}  // namespace parlix::render
