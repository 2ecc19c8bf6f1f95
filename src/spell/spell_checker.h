// Judges words against the chosen hunspell dictionaries and the user's own word list, with a
// cache so that a word is looked up once however often the line is redrawn.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace parlix::spell {

// The file in the data folder that holds the words added with "Add to dictionary", one per line
// in UTF-8.
inline constexpr const char* kUserWordsFile = "spell_words.txt";

class SpellChecker {
public:
    // Loads the named dictionaries of folder (names without an .aff and .dic pair are skipped)
    // and the words of userWords, which need not exist yet. An empty userWords path keeps added
    // words for this run only.
    SpellChecker(const std::filesystem::path& folder, const std::vector<std::string>& names,
                 std::filesystem::path userWords);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // The dictionaries that loaded; without one every word counts as correct.
    const std::vector<std::string>& Loaded() const { return m_loaded; }
    // The verdict for a word when it was judged before, without looking it up.
    std::optional<bool> Known(std::u16string_view word) const;
    // Whether some dictionary or the user's list knows the word; remembered.
    bool IsCorrect(std::u16string_view word);
    // At most most suggestions, the first dictionary's first.
    std::vector<std::u16string> Suggest(std::u16string_view word, std::size_t most);
    // Adds the word to the user's list (and its file); false when the file cannot be written,
    // the word then counts as correct for this run.
    bool AddWord(std::u16string_view word);
    // How many words the cache holds.
    std::size_t CachedWords() const { return m_cache.size(); }

private:
    struct Dictionary;

    bool LookUp(std::u16string_view word);
    void LoadUserWords();

    std::vector<std::unique_ptr<Dictionary>> m_dictionaries;
    std::vector<std::string> m_loaded;
    std::filesystem::path m_userWordsFile;
    std::unordered_map<std::u16string, bool> m_cache;
};

}  // namespace parlix::spell
