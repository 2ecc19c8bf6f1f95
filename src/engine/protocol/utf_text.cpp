// UTF-8 <-> UTF-16 conversion with U+FFFD for malformed input; never truncates.
#include "engine/protocol/utf_text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace parlix::engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Protocol and display text is mostly ASCII: its runs are converted sixteen characters at a time
// (with SSE2, which every x86-64 processor has; elsewhere one by one), and only the other
// characters are decoded singly.
constexpr std::uint64_t kHighBits8 = 0x8080808080808080ull;
constexpr std::uint64_t kHighBits16 = 0xFF80FF80FF80FF80ull;

std::uint64_t Load8(const void* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Copies the ASCII run at the start of bytes[0, size) to out as UTF-16; returns its length.
std::size_t WidenAscii(char16_t* out, const char* bytes, std::size_t size)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(block) != 0) break;  // a byte with its top bit set: not ASCII
        // Interleaving with zero bytes widens each byte to a 16-bit unit.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(block, zero));
    }
#endif
    for (; i < size && static_cast<std::uint8_t>(bytes[i]) < 0x80; ++i) out[i] = static_cast<std::uint8_t>(bytes[i]);
    return i;
}

// Copies the run of units below U+0080 at the start of units[0, size) to out as UTF-8; returns
// its length.
std::size_t NarrowAscii(char* out, const char16_t* units, std::size_t size)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 16 <= size; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
        const __m128i above = _mm_and_si128(_mm_or_si128(first, second), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) break;
        // Every unit is below 0x80, so packing with unsigned saturation keeps each value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(first, second));
    }
#endif
    for (; i < size && units[i] < 0x80; ++i) out[i] = static_cast<char>(units[i]);
    return i;
}

// The length of the run of units below U+0080 at the start of units[0, size).
std::size_t AsciiRun(const char16_t* units, std::size_t size)
{
    std::size_t i = 0;
    while (i + 4 <= size && (Load8(units + i) & kHighBits16) == 0) i += 4;
    while (i < size && units[i] < 0x80) ++i;
    return i;
}

// The length of the ASCII run at the start of bytes[0, size).
std::size_t AsciiRun(const char* bytes, std::size_t size)
{
    std::size_t i = 0;
    while (i + 8 <= size && (Load8(bytes + i) & kHighBits8) == 0) i += 8;
    while (i < size && static_cast<std::uint8_t>(bytes[i]) < 0x80) ++i;
    return i;
}

// Writes c (below U+110000, no surrogate) at p; returns the position after it.
char* PutUtf8(char* p, char32_t c)
{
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t run = AsciiRun(text.data() + i, text.size() - i);
        length += run;
        i += run;
        if (i == text.size()) break;
        const char16_t unit = text[i];
        if (unit < 0x800) {
            length += 2;
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            length += 4;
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
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

void AppendUtf8(std::string& out, std::u16string_view text)
{
    // Display and protocol text is mostly ASCII: room for one byte per unit is made first and
    // the ASCII run copied; only when other characters follow is the rest measured and the room
    // grown, once, before they are written through a pointer.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    const std::size_t ascii = NarrowAscii(out.data() + start, text.data(), text.size());
    if (ascii == text.size()) return;
    out.resize(start + ascii + Utf8Length(text.substr(ascii)));
    char* p = out.data() + start + ascii;
    for (std::size_t i = ascii; i < text.size(); ++i) {
        const std::size_t run = NarrowAscii(p, text.data() + i, text.size() - i);
        p += run;
        i += run;
        if (i == text.size()) break;
        const char16_t unit = text[i];
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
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
    out.resize(start + bytes.size());
    char16_t* const begin = out.data() + start;
    char16_t* p = begin;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t run = WidenAscii(p, bytes.data() + i, bytes.size() - i);
        p += run;
        i += run;
        if (i == bytes.size()) break;
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes, i, c);
        if (length == 0) {
            *p++ = static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            *p++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(c);
        }
        i += length;
    }
    out.resize(start + static_cast<std::size_t>(p - begin));
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void AssignUtf16(std::u16string& out, std::string_view bytes)
{
    out.clear();
    AppendUtf16(out, bytes);
}

std::u16string ToUtf16(std::string_view bytes)
{
    std::u16string out;
    AppendUtf16(out, bytes);
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        i += AsciiRun(bytes.data() + i, bytes.size() - i);
        if (i == bytes.size()) break;
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes, i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes) return utf8;
    std::size_t end = maxBytes;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

}  // namespace parlix::engine
