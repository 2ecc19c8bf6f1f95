// Case-folded plain-text matching for the find bar and the search over every window.
#include "render/text_search.h"

#include "render/plain_line.h"

namespace parlix::render {

namespace {

// The small letter of a two-byte character's code point, or the code point itself.
char32_t FoldTwoByte(char32_t c)
{
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
    // Latin Extended-A pairs capitals and small letters; the pairs flip parity at 0x139 and 0x179.
    const bool evenCapitals = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenCapitals && c % 2 == 0) || (oddCapitals && c % 2 == 1)) return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek capitals
    if (c == 0x386) return 0x3AC;                                  // Greek capitals with tonos
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic capitals with marks
    return c;
}

}  // namespace

void FoldCase(std::string& utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 'A' && lead <= 'Z') {
            utf8[i] = static_cast<char>(lead + 0x20);
        } else if (lead >= 0xC3 && lead <= 0xD0 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if ((next & 0xC0) != 0x80) continue;
            const char32_t c = (static_cast<char32_t>(lead & 0x1F) << 6) | (next & 0x3F);
            const char32_t folded = FoldTwoByte(c);
            // Every fold above stays within two-byte characters.
            utf8[i] = static_cast<char>(0xC0 | (folded >> 6));
            utf8[i + 1] = static_cast<char>(0x80 | (folded & 0x3F));
            ++i;
        }
    }
}

TextSearch::TextSearch(std::string_view utf8Query)
{
    AppendPlainLine(utf8Query, m_folded);
    FoldCase(m_folded);
}

bool TextSearch::Matches(std::string_view utf8Line) const
{
    if (m_folded.empty()) return false;
    // One buffer per thread: a search of a million lines allocates once.
    thread_local std::string plain;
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
    for (std::size_t i = 0; i < count && found.size() < limit; ++i) {
        if (Matches(lineAt(i))) found.push_back(i);
    }
    return found;
}

}  // namespace parlix::render
