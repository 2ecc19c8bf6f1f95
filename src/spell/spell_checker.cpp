// Judges words against hunspell dictionaries and the user's own word list.
#include "spell/spell_checker.h"

#include "xml/text_conversion.h"

#include <hunspell.hxx>
#include <iconv.h>

#include <fstream>
#include <system_error>

namespace parlix::spell {

namespace {

// Converts between UTF-8 and a dictionary's own 8-bit encoding (some still ship in ISO 8859 or
// KOI8-R); a text the target cannot hold comes back empty, and an empty word is never correct.
std::string Recode(const std::string& text, const char* from, const char* to)
{
    // iconv_open takes the target encoding first, the reverse of this function's parameters.
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    // A UTF-8 character has at most four bytes, so four per input byte leave room when 8-bit text
    // grows.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1)) return {};
    // outLeft counts the unused bytes. A two-byte "é" going to ISO 8859-1 gets a buffer of 12,
    // leaves 11 and is cut to one byte.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

// One loaded dictionary with its encoding. Text must pass through ToDictionary before it reaches
// hunspell, and suggestions through FromDictionary on the way back.
struct SpellChecker::Dictionary {
    Dictionary(const std::string& aff, const std::string& dic) : hunspell(aff.c_str(), dic.c_str())
    {
        encoding = hunspell.get_dict_encoding();
        utf8 = encoding == "UTF-8" || encoding == "utf-8";
    }
    std::string ToDictionary(const std::string& utf8Text) const
    {
        return utf8 ? utf8Text : Recode(utf8Text, "UTF-8", encoding.c_str());
    }
    std::string FromDictionary(const std::string& text) const
    {
        return utf8 ? text : Recode(text, encoding.c_str(), "UTF-8");
    }

    Hunspell hunspell;
    std::string encoding;
    bool utf8 = true;
};

SpellChecker::SpellChecker(const std::filesystem::path& folder, const std::vector<std::string>& names,
                           std::filesystem::path userWords)
    : m_userWordsFile(std::move(userWords))
{
    std::error_code error;
    for (const std::string& name : names) {
        const std::filesystem::path aff = folder / (name + ".aff");
        const std::filesystem::path dic = folder / (name + ".dic");
        if (!std::filesystem::exists(aff, error) || !std::filesystem::exists(dic, error)) continue;
        // Both lists grow together, so they stay in step and keep the order of names, which is
        // also the order in which Suggest asks.
        m_dictionaries.push_back(std::make_unique<Dictionary>(aff.string(), dic.string()));
        m_loaded.push_back(name);
    }
    LoadUserWords();
}

// Defined here because destroying the unique_ptr elements needs the complete Dictionary type,
// which the header only declares.
SpellChecker::~SpellChecker() = default;

// User words have no container of their own: they enter the cache as correct, so IsCorrect finds
// them before asking a dictionary, and CachedWords counts them too.
void SpellChecker::LoadUserWords()
{
    if (m_userWordsFile.empty()) return;
    // A file that does not exist yet fails the first getline and adds no words.
    std::ifstream in(m_userWordsFile);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) m_cache[XMLK::ToUtf16(line)] = true;
    }
}

// An empty result means not judged yet, which differs from a stored false.
std::optional<bool> SpellChecker::Known(std::u16string_view word) const
{
    const auto found = m_cache.find(std::u16string(word));
    if (found == m_cache.end()) return std::nullopt;
    return found->second;
}

// The dictionaries stay the same after construction, so a stored verdict remains valid until
// AddWord overwrites it.
bool SpellChecker::IsCorrect(std::u16string_view word)
{
    if (const std::optional<bool> known = Known(word)) return *known;
    const bool correct = LookUp(word);
    m_cache.emplace(std::u16string(word), correct);
    return correct;
}

bool SpellChecker::LookUp(std::u16string_view word)
{
    // Without this, the loop would have nothing to ask and every word would count as misspelt.
    if (m_dictionaries.empty()) return true;
    const std::string utf8 = XMLK::ToUtf8(word);
    for (auto& dictionary : m_dictionaries) {
        const std::string text = dictionary->ToDictionary(utf8);
        // An empty text means this dictionary's encoding cannot hold the word; the next dictionary
        // may still know it.
        if (!text.empty() && dictionary->hunspell.spell(text)) return true;
    }
    return false;
}

std::vector<std::u16string> SpellChecker::Suggest(std::u16string_view word, std::size_t most)
{
    std::vector<std::u16string> suggestions;
    const std::string utf8 = XMLK::ToUtf8(word);
    for (auto& dictionary : m_dictionaries) {
        const std::string text = dictionary->ToDictionary(utf8);
        if (text.empty()) continue;
        for (const std::string& suggestion : dictionary->hunspell.suggest(text)) {
            // Tested before each addition, so a limit of 0 gives none, and the first dictionary
            // alone may fill the list.
            if (suggestions.size() >= most) return suggestions;
            std::u16string converted = XMLK::ToUtf16(dictionary->FromDictionary(suggestion));
            if (!converted.empty()) suggestions.push_back(std::move(converted));
        }
    }
    return suggestions;
}

bool SpellChecker::AddWord(std::u16string_view word)
{
    if (word.empty()) return false;
    // Assignment rather than emplace, since a word flagged earlier already has a false entry that
    // emplace would leave in place.
    m_cache[std::u16string(word)] = true;
    if (m_userWordsFile.empty()) return true;
    // A word with a line break would split into two entries when read back.
    if (word.find_first_of(u"\r\n") != std::u16string_view::npos) return false;
    std::ofstream out(m_userWordsFile, std::ios::app | std::ios::binary);
    out << XMLK::ToUtf8(word) << '\n';
    // Flushing brings a failed write into the stream's state before the result is read from it.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace parlix::spell
