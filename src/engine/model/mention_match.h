// MentionMatch: whether a received message names the user (their nick or a highlight word).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/case_mapping.h"

namespace parlix::engine {

// A name counts only as a whole word: the characters around it are not nick characters
// (letters, digits and []\`_^{|}-). Letters compare without regard to case: ASCII as the server
// compares names (mapping), Latin, Greek and Cyrillic letters by their small forms.
//   nick "alice":  "alice: hi", "@Alice,", "ALICE" name it;  "malice", "alice_" do not.
bool NamesWord(std::u16string_view text, std::u16string_view word, CaseMapping mapping);

// The user's highlight words, parsed once from the setting's text (words separated by commas or
// blanks), and the check of a message against them and the nick. Checking allocates nothing.
class MentionMatch {
public:
    MentionMatch() = default;
    explicit MentionMatch(std::u16string_view words) { SetWords(words); }
    void SetWords(std::u16string_view words);
    const std::vector<std::u16string>& Words() const { return m_words; }

    // text names nick or one of the words.
    bool Mentions(std::u16string_view text, std::u16string_view nick, CaseMapping mapping) const;

private:
    std::vector<std::u16string> m_words;
};

// The highlight words of the settings document, read at the first use (UI thread only).
const MentionMatch& HighlightWords();
// Reads the setting again (the settings page changed it). UI thread only.
void RefreshHighlightWords();

}  // namespace parlix::engine
