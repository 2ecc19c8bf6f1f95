// Whole-string UTF-8/UTF-16 conversions with U+FFFD for anything ill-formed.
#include "xml/text_conversion.h"

#include <cstddef>
#include <cstdint>

namespace XMLK {

namespace {

// Converts whole strings between UTF-8 and UTF-16 in memory. Reading UTF-8 classifies a lead byte,
// checks its continuation bytes one at a time and emits one or two units; reading UTF-16 joins
// surrogate pairs and emits one to four bytes per character. The two byte-oriented functions
// handle only byte order and leave the decoding to the other two. No state survives a call, and
// ill-formed input shows up as U+FFFD in the result, not as an error.
constexpr char16_t kReplacement = 0xFFFD;

struct LeadByte {
    std::size_t length;  // 0 when the byte cannot start a sequence
    char32_t bits;
};

LeadByte ClassifyLead(unsigned char b)
{
    // C0 and C1 could only start overlong forms of ASCII, so the range begins at C2. They fall
    // through to length 0, as do stray continuation bytes 80 to BF.
    if (b >= 0xC2 && b <= 0xDF) return {2, static_cast<char32_t>(b & 0x1F)};
    if (b >= 0xE0 && b <= 0xEF) return {3, static_cast<char32_t>(b & 0x0F)};
    if (b >= 0xF0 && b <= 0xF4) return {4, static_cast<char32_t>(b & 0x07)};
    return {0, 0};
}

// The second byte's range is narrower for some leads: this rules out overlong forms, encoded
// surrogates and values above U+10FFFF.
bool ContinuationAllowed(unsigned char lead, std::size_t index, unsigned char c)
{
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Only the second byte depends on the lead. ED A0 80 would decode to the surrogate U+D800, but
    // A0 is above the 9F limit, so it is refused.
    if (index == 1) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    return c >= low && c <= high;
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    // U+1F600 leaves F600 here: the top ten bits 3D give D83D, the low ten bits 200 give DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // No input byte yields more than one unit, so this capacity is enough.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        const LeadByte kind = ClassifyLead(lead);
        if (kind.length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        char32_t cp = kind.bits;
        std::size_t taken = 1;
        // The size check ends a sequence cut off by the end of the input; taken then stays below
        // the length and the prefix is replaced.
        while (taken < kind.length && i + taken < utf8.size()) {
            const auto c = static_cast<unsigned char>(utf8[i + taken]);
            if (!ContinuationAllowed(lead, taken, c)) break;
            cp = (cp << 6) | (c & 0x3F);
            ++taken;
        }
        // A broken sequence is replaced as one unit (its maximal valid prefix), and scanning
        // resumes at the byte that broke it.
        if (taken < kind.length) {
            out += kReplacement;
        } else {
            AppendUtf16(out, cp);
        }
        // taken is at least 1, so the loop moves on even after a bad sequence. E2 82 41 gives
        // taken 2, one U+FFFD, and then "A".
        i += taken;
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16)
{
    std::string out;
    // Three bytes per unit is the worst case: a surrogate pair needs four bytes for its two units.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (IsHighSurrogate(u) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            // Steps over the low half, which would otherwise be seen as unpaired and add a U+FFFD.
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Going through unsigned char keeps bytes from 80 up from sign-extending and spoiling the
        // combined unit.
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += bigEndian ? static_cast<char16_t>((first << 8) | second)
                           : static_cast<char16_t>((second << 8) | first);
    }
    if (bytes.size() % 2 != 0) units += kReplacement;
    return ToUtf8(units);
}

std::string Utf8ToUtf16LeBytes(std::string_view utf8)
{
    const std::u16string units = ToUtf16(utf8);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        // The low byte goes first by arithmetic, so the result does not depend on the host's byte
        // order. No byte-order mark is added; the caller puts it in front.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

}  // namespace XMLK
