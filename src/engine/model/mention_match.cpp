// Whole-word, case-blind matching of the nick and the highlight words in received messages.
#include "engine/model/mention_match.h"

#include "engine/protocol/letter_fold.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "settings/settings_store.h"

namespace parlix::engine {

namespace {

// A unit as names compare it: ASCII by the server's case mapping, other letters by FoldLetter.
char16_t Fold(char16_t c, CaseMapping mapping)
{
    return c < 0x80 ? FoldNameUnit(c, mapping) : static_cast<char16_t>(FoldLetter(c));
}

// The ASCII nick characters as a bit set: letters, digits and []\`_^{|}-.
constexpr std::array<std::uint64_t, 2> kAsciiNickCharacters = [] {
    std::array<std::uint64_t, 2> set{};
    const auto add = [&set](char c) { set[c / 64] |= std::uint64_t{1} << (c % 64); };
    for (char c = 'a'; c <= 'z'; ++c) add(c);
    for (char c = 'A'; c <= 'Z'; ++c) add(c);
    for (char c = '0'; c <= '9'; ++c) add(c);
    for (const char c : std::string_view("[]\\`_^{|}-")) add(c);
    return set;
}();

// Letters of the scripts above count as part of a word; other scripts (CJK has no spaces between
// words) do not, so a highlight word in them matches inside a sentence.
bool IsNickCharacter(char16_t c)
{
    if (c < 0x80) return (kAsciiNickCharacters[c / 64] >> (c % 64) & 1) != 0;
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

// The first index at or after from whose unit is a or b, else text.size(). Four units are tested
// at once (a 64-bit word holds four), as most of a message holds neither.
std::size_t FindEither(std::u16string_view text, std::size_t from, char16_t a, char16_t b)
{
    constexpr std::uint64_t kOnes = 0x0001000100010001;
    constexpr std::uint64_t kHighs = 0x8000800080008000;
    // A unit of x is zero when x - 1 borrows into its high bit while x's own high bit is clear.
    const auto hasZeroUnit = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
    // Small and capital letters mostly differ in one bit that the small one has ('a' 0x61, 'A'
    // 0x41): setting that bit in every unit leaves one value to look for.
    const auto bit = static_cast<char16_t>(a ^ b);
    const bool oneBit = (bit & (bit - 1)) == 0 && (a & bit) == bit;
    const std::uint64_t bits = kOnes * (oneBit ? bit : 0);
    const std::uint64_t as = kOnes * a;
    const std::uint64_t bs = kOnes * (oneBit ? a : b);
    for (; from + 4 <= text.size(); from += 4) {
        std::uint64_t units;
        std::memcpy(&units, text.data() + from, sizeof units);
        units |= bits;
        if (hasZeroUnit(units ^ as) || (!oneBit && hasZeroUnit(units ^ bs))) break;
    }
    for (; from < text.size(); ++from) {
        if (text[from] == a || text[from] == b) return from;
    }
    return text.size();
}

// The capital that folds to small, or small itself when none does. Every fold of FoldLetter moves
// a letter by one of these distances.
char16_t CapitalOf(char16_t small, CaseMapping mapping)
{
    for (const char16_t distance : {0x20, 1, 0x50, 0x25, 0x26, 0x3F, 0x40}) {
        const auto capital = static_cast<char16_t>(small - distance);
        if (capital != small && Fold(capital, mapping) == small) return capital;
    }
    return small;
}

bool SameAt(std::u16string_view text, std::size_t at, std::u16string_view word, CaseMapping mapping)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (text[at + i] != word[i] && Fold(text[at + i], mapping) != Fold(word[i], mapping)) return false;
    }
    return true;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Where the colour code starting at pos ends, read as the display parser reads it: at most two
// digits, then a comma with at most two more.
std::size_t ColourCodeEnd(std::u16string_view text, std::size_t pos)
{
    const auto digits = [&text](std::size_t at) {
        for (int n = 0; n < 2 && at < text.size() && IsDigit(text[at]); ++n) ++at;
        return at;
    };
    std::size_t end = digits(pos + 1);
    if (end < text.size() && text[end] == u',') end = digits(end + 1);
    return end;
}

// A word may start at at: the unit before is no nick character, or it ends the numbers of a colour
// code that colours the word ("\x03" "4,12nick", as clients send a coloured nick).
bool WordStartsAt(std::u16string_view text, std::size_t at)
{
    if (at == 0 || !IsNickCharacter(text[at - 1])) return true;
    for (std::size_t back = 2; back <= 6 && back <= at; ++back) {
        if (text[at - back] == u'\x03') return ColourCodeEnd(text, at - back) == at;
    }
    return false;
}

bool IsSeparator(char16_t c)
{
    return c == u',' || c == u' ' || c == u'\t';
}

std::optional<MentionMatch>& Stored()
{
    static std::optional<MentionMatch> stored;
    return stored;
}

}  // namespace

bool NamesWord(std::u16string_view text, std::u16string_view word, CaseMapping mapping)
{
    if (word.empty() || word.size() > text.size()) return false;
    // Most characters are passed over by comparing them with the first letter's two forms.
    const char16_t first = Fold(word.front(), mapping);
    const char16_t firstCapital = CapitalOf(first, mapping);
    for (std::size_t at = 0; (at = FindEither(text, at, first, firstCapital)) + word.size() <= text.size(); ++at) {
        if (!WordStartsAt(text, at)) continue;
        const std::size_t end = at + word.size();
        if (end < text.size() && IsNickCharacter(text[end])) continue;
        if (SameAt(text, at, word, mapping)) return true;
    }
    return false;
}

void MentionMatch::SetWords(std::u16string_view words)
{
    m_words.clear();
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = start;
        while (end < words.size() && !IsSeparator(words[end])) ++end;
        if (end > start) m_words.emplace_back(words.substr(start, end - start));
        start = end + 1;
    }
}

bool MentionMatch::Mentions(std::u16string_view text, std::u16string_view nick, CaseMapping mapping) const
{
    if (NamesWord(text, nick, mapping)) return true;
    for (const std::u16string& word : m_words) {
        if (NamesWord(text, word, mapping)) return true;
    }
    return false;
}

const MentionMatch& HighlightWords()
{
    std::optional<MentionMatch>& stored = Stored();
    if (!stored) stored.emplace(settings::ReadHighlightWords());
    return *stored;
}

void RefreshHighlightWords()
{
    Stored().emplace(settings::ReadHighlightWords());
}

}  // namespace parlix::engine
