// Decoding display bytes from UTF-8 to UTF-16, with U+FFFD for every invalid sequence.
#include "render/utf8_decode.h"

#include <cstdint>
#include <cstring>

namespace parlix::render {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// What a lead byte promises: how many continuation bytes follow, the allowed range of the
// first of them (which rules out overlong forms, surrogates and values above U+10FFFF), and the
// payload bits of the lead byte itself. count 0 means the byte cannot start a sequence.
struct Lead {
    int count = 0;
    unsigned char firstLow = 0x80;
    unsigned char firstHigh = 0xBF;
    char32_t bits = 0;
};

Lead ReadLead(unsigned char c)
{
    if (c >= 0xC2 && c <= 0xDF) {
        return {1, 0x80, 0xBF, static_cast<char32_t>(c & 0x1F)};
    }
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return {2, low, high, static_cast<char32_t>(c & 0x0F)};
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return {3, low, high, static_cast<char32_t>(c & 0x07)};
    }
    return {};
}

char16_t* PutCodePoint(char32_t cp, char16_t* dst)
{
    if (cp < 0x10000) {
        *dst++ = static_cast<char16_t>(cp);
        return dst;
    }
    cp -= 0x10000;
    *dst++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *dst++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return dst;
}

}  // namespace

void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out)
{
    // Every sequence yields no more UTF-16 units than it has bytes, so bytes.size() is enough.
    const std::size_t oldSize = out.size();
    out.resize(oldSize + bytes.size());
    char16_t* dst = out.data() + oldSize;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Runs of ASCII, the usual case, are widened eight bytes at a time.
        std::uint64_t word = 0;
        if (i + 8 <= size && (std::memcpy(&word, src + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            for (int k = 0; k < 8; ++k) {
                dst[k] = src[i + k];
            }
            dst += 8;
            i += 8;
            continue;
        }
        const unsigned char c = src[i];
        if (c < 0x80) {
            *dst++ = c;
            ++i;
            continue;
        }
        const Lead lead = ReadLead(c);
        char32_t cp = lead.bits;
        std::size_t next = i + 1;
        bool complete = lead.count > 0;
        for (int k = 0; complete && k < lead.count; ++k, ++next) {
            const unsigned char low = k == 0 ? lead.firstLow : 0x80;
            const unsigned char high = k == 0 ? lead.firstHigh : 0xBF;
            complete = next < size && src[next] >= low && src[next] <= high;
            if (!complete) {
                break;
            }
            cp = (cp << 6) | (src[next] & 0x3F);
        }
        if (complete) {
            dst = PutCodePoint(cp, dst);
        } else {
            *dst++ = kReplacement;
        }
        i = next;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

}  // namespace parlix::render
