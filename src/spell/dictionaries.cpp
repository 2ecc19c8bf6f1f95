// The installed hunspell dictionaries and the ones a user's choice or UI language asks for.
#include "spell/dictionaries.h"

#include <algorithm>
#include <system_error>

namespace parlix::spell {

namespace {

// The primary language numbers of the UI table and their dictionaries' names: the language
// code and the variant preferred when several are installed.
struct LanguageDictionary {
    int language;
    std::string_view code;
    std::string_view preferred;
};

// A UI language without a row here gets no dictionary of its own, so ChooseDictionaries returns an
// empty list for it unless the user's choice matches.
constexpr LanguageDictionary kLanguages[] = {
    {1, "ar", "ar"},       {7, "de", "de_DE"},  {8, "el", "el_GR"},  {9, "en", "en_US"},
    {10, "es", "es_ES"},   {12, "fr", "fr_FR"}, {25, "ru", "ru_RU"}, {57, "hi", "hi_IN"},
};

// Adjacent separators give no empty names: in "de_DE, en_US" the comma ends the first name at 5,
// the blank at 6 yields nothing, and the second name starts at 7.
std::vector<std::string> SplitNames(std::string_view text)
{
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < text.size()) {
        // Without a further separator the search gives npos, which the clamp turns into the end of
        // the text.
        const std::size_t end = std::min(text.find_first_of(", \t", i), text.size());
        if (end > i) names.emplace_back(text.substr(i, end - i));
        i = end + 1;
    }
    return names;
}

bool Contains(const std::vector<std::string>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<std::string> InstalledDictionaries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // Passing the error code makes a folder that cannot be opened an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".dic") continue;
        std::filesystem::path aff = path;
        aff.replace_extension(".aff");
        if (std::filesystem::exists(aff, error)) names.push_back(path.stem().string());
    }
    // Directory order is unspecified; sorting makes "the first installed one" in
    // ChooseDictionaries the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ChooseDictionaries(std::string_view chosen, int uiLanguage,
                                            const std::vector<std::string>& installed)
{
    std::vector<std::string> picked;
    for (std::string& name : SplitNames(chosen)) {
        // Both tests must run before the move empties the name. A repeated name keeps its first
        // position.
        if (Contains(installed, name) && !Contains(picked, name)) picked.push_back(std::move(name));
    }
    if (!picked.empty()) return picked;
    for (const LanguageDictionary& entry : kLanguages) {
        if (entry.language != uiLanguage) continue;
        if (Contains(installed, entry.preferred)) return {std::string(entry.preferred)};
        for (const std::string& name : installed) {
            // The underscore keeps out longer language codes that merely start with the same
            // letters. With only "es_AR" and "es_MX" installed, Spanish takes "es_AR".
            if (name == entry.code || name.starts_with(std::string(entry.code) + "_")) return {name};
        }
    }
    return picked;
}

}  // namespace parlix::spell
