// Case-folded plain-text matching for the find bar and the search over every window.
#include "render/text_search.h"

#include <cstdint>
#include <cstring>

#include "engine/protocol/letter_fold.h"
#include "render/plain_line.h"

namespace parlix::render {

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kTopBits = 0x80 * kEveryByte;

// Eight ASCII bytes (top bits clear) with their capitals made small: a byte's top bit is set
// by the first sum when it is at least 'A' and by the second when it is above 'Z'; no sum
// carries into the next byte, since every byte is below 0x80.
std::uint64_t AsciiLowered(std::uint64_t word)
{
    const std::uint64_t fromA = word + (0x80 - 'A') * kEveryByte;
    const std::uint64_t aboveZ = word + (0x7F - 'Z') * kEveryByte;
    return word | ((fromA & ~aboveZ & kTopBits) >> 2);
}

// Folds the character at i and returns where the next one starts.
std::size_t FoldCharacter(std::string& utf8, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 'A' && lead <= 'Z') {
        utf8[i] = static_cast<char>(lead + 0x20);
    } else if (lead >= 0xC3 && lead <= 0xD0 && i + 1 < utf8.size()) {
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if ((next & 0xC0) != 0x80) return i + 1;
        const char32_t c = (static_cast<char32_t>(lead & 0x1F) << 6) | (next & 0x3F);
        const char32_t folded = engine::FoldLetter(c);
        // Every fold above stays within two-byte characters.
        utf8[i] = static_cast<char>(0xC0 | (folded >> 6));
        utf8[i + 1] = static_cast<char>(0x80 | (folded & 0x3F));
        return i + 2;
    }
    return i + 1;
}

}  // namespace

void FoldCase(std::string& utf8)
{
    // A search folds every line it reads: runs of ASCII, which most chat text is, go eight bytes
    // at a time, the rest one character at a time.
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint64_t word = 0;
        if (i + sizeof word <= utf8.size()) {
            std::memcpy(&word, utf8.data() + i, sizeof word);
            if ((word & kTopBits) == 0) {
                word = AsciiLowered(word);
                std::memcpy(utf8.data() + i, &word, sizeof word);
                i += sizeof word;
                continue;
            }
        }
        i = FoldCharacter(utf8, i);
    }
}

TextSearch::TextSearch(std::string_view utf8Query)
{
    AppendPlainLine(utf8Query, m_folded);
    FoldCase(m_folded);
}

bool TextSearch::Matches(std::string_view utf8Line) const
{
    // An empty string is found in every text, so an empty query would match all lines.
    if (m_folded.empty()) return false;
    // One buffer per thread: a search of a million lines allocates once.
    thread_local std::string plain;
    // The text is appended, so leftovers of the previous line would match too.
    plain.clear();
    AppendPlainLine(utf8Line, plain);
    FoldCase(plain);
    return plain.find(m_folded) != std::string::npos;
}

std::vector<std::size_t> TextSearch::MatchingLines(std::size_t count,
                                                   const std::function<std::string_view(std::size_t)>& lineAt,
                                                   std::size_t limit) const
{
    std::vector<std::size_t> found;
    // The limit is tested before lineAt is called, so a limit of 0 reads nothing.
    for (std::size_t i = 0; i < count && found.size() < limit; ++i) {
        if (Matches(lineAt(i))) found.push_back(i);
    }
    return found;
}

}  // namespace parlix::render
