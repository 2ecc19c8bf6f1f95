// UTF-8 <-> UTF-16 conversion with U+FFFD for malformed input; never truncates.
#include "engine/utf_text.h"

#include <cstdint>
#include <cstring>

namespace parlix::engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// ASCII runs are handled eight bytes (four UTF-16 units) at a time: the common case of protocol
// and display text.
constexpr std::uint64_t kHighBits8 = 0x8080808080808080ull;
// One mask lane per UTF-16 unit: a lane is non-zero when its unit is 0x80 or more, so a zero
// result means four ASCII units. The lanes are all alike, so byte order does not matter.
constexpr std::uint64_t kHighBits16 = 0xFF80FF80FF80FF80ull;

// Copies the bytes instead of casting the pointer, because p may have any alignment and points at
// characters, not at a 64-bit integer. The caller must have 8 readable bytes at p.
std::uint64_t Load8(const void* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Writes c (below U+110000, no surrogate) at p; returns the position after it.
char* PutUtf8(char* p, char32_t c)
{
    // The lead byte carries the length and the top bits, each following byte six more: U+20AC
    // becomes E2 82 AC.
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

// The UTF-8 size of text, counting a lone surrogate as U+FFFD (3 bytes).
std::size_t Utf8Length(std::u16string_view text)
{
    std::size_t length = 0;
    // Must make the same choices as the writing loop in AppendUtf8, which writes through a bare
    // pointer into exactly this much room. One unit each of 'a', U+00E9 and U+20AC plus a
    // surrogate pair counts 1 + 2 + 3 + 4 = 10.
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (i + 4 <= text.size() && (Load8(text.data() + i) & kHighBits16) == 0) {
            length += 4;
            i += 4;
        }
        // The fast loop may have consumed the last units, so the end is tested again before
        // text[i] is read.
        if (i == text.size()) break;
        const char16_t unit = text[i];
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            length += 4;
            // Skips the low half of the pair; the loop's own increment skips the high half.
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

// Decodes one sequence at bytes[i]; returns its length, or 0 when it is malformed.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t i, char32_t& c)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    // The smallest code point that needs this many bytes. Without it an overlong form such as C0
    // 80 would decode to U+0000.
    char32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, min = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 to FF cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the input is malformed, and this keeps the loop below from
    // reading past it.
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, values above U+10FFFF and encoded surrogates, which the bit patterns
    // alone let through.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

void AppendUtf8(std::string& out, std::u16string_view text)
{
    // Sized first, then written through a pointer: display and protocol text is mostly ASCII,
    // and this keeps that path two tight loops without a reallocation.
    const std::size_t start = out.size();
    out.resize(start + Utf8Length(text));
    char* p = out.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (i + 4 <= text.size() && (Load8(text.data() + i) & kHighBits16) == 0) {
            for (int k = 0; k < 4; ++k) *p++ = static_cast<char>(text[i + static_cast<std::size_t>(k)]);
            i += 4;
        }
        if (i == text.size()) break;
        const char16_t unit = text[i];
        if (unit < 0x80) {
            *p++ = static_cast<char>(unit);
            continue;
        }
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = U+1F600.
            c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            c = kReplacement;
        }
        p = PutUtf8(p, c);
    }
}

void AppendUtf16(std::u16string& out, std::string_view bytes)
{
    // At most one unit per byte; trimmed afterwards.
    const std::size_t start = out.size();
    // One unit per byte is enough: sequences of two or three bytes give one unit, four bytes give
    // two, and a malformed byte gives one replacement.
    out.resize(start + bytes.size());
    char16_t* const begin = out.data() + start;
    char16_t* p = begin;
    for (std::size_t i = 0; i < bytes.size();) {
        while (i + 8 <= bytes.size() && (Load8(bytes.data() + i) & kHighBits8) == 0) {
            for (int k = 0; k < 8; ++k) *p++ = static_cast<char16_t>(bytes[i + static_cast<std::size_t>(k)]);
            i += 8;
        }
        if (i == bytes.size()) break;
        // Goes through an unsigned byte, since a plain char may be signed and would then make
        // bytes from 0x80 up negative.
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        if (lead < 0x80) {
            *p++ = lead;
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes, i, c);
        if (length == 0) {
            *p++ = static_cast<char16_t>(kReplacement);
            // Steps over one byte, not the whole broken sequence, so decoding resumes at the next
            // possible lead: E2 82 41 gives two replacements and then 'A'.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // The reverse of the joining in AppendUtf8: U+1F600 leaves 0xF600, whose upper ten
            // bits 0x3D give D83D and lower ten 0x200 give DE00.
            c -= 0x10000;
            *p++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(c);
        }
        i += length;
    }
    // Drops the units reserved but not written; what out held before the call stays in front.
    out.resize(start + static_cast<std::size_t>(p - begin));
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

std::u16string ToUtf16(std::string_view bytes)
{
    std::u16string out;
    AppendUtf16(out, bytes);
    return out;
}

// Uses the same decoder as AppendUtf16, so it returns true exactly when that function would
// replace nothing. Empty input is valid, and so is a properly encoded U+FFFD.
bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes, i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace parlix::engine
