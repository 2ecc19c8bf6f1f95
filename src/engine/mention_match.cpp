// Whole-word, case-blind matching of the nick and the highlight words in received messages.
#include "engine/mention_match.h"

#include <optional>

#include "settings/settings_store.h"

namespace parlix::engine {

namespace {

// The small form of a capital in the Latin-1, Latin Extended-A, Greek and Cyrillic blocks.
char16_t FoldOther(char16_t c)
{
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // Latin Extended-A pairs capitals and small letters; the pairs flip parity at 0x139 and 0x179.
    const bool evenCapitals = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenCapitals && c % 2 == 0) || (oddCapitals && c % 2 == 1)) return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

char16_t Fold(char16_t c, CaseMapping mapping)
{
    return c < 0x80 ? FoldNameUnit(c, mapping) : FoldOther(c);
}

// Letters of the scripts above count as part of a word; other scripts (CJK has no spaces between
// words) do not, so a highlight word in them matches inside a sentence.
bool IsNickCharacter(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    if (c < 0x80) return std::u16string_view(u"[]\\`_^{|}-").find(c) != std::u16string_view::npos;
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

bool SameAt(std::u16string_view text, std::size_t at, std::u16string_view word, CaseMapping mapping)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (text[at + i] != word[i] && Fold(text[at + i], mapping) != Fold(word[i], mapping)) return false;
    }
    return true;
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
    const char16_t first = Fold(word.front(), mapping);
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (Fold(text[at], mapping) != first) continue;
        if (at > 0 && IsNickCharacter(text[at - 1])) continue;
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
