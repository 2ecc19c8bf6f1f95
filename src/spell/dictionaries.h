// The installed hunspell dictionaries and the ones a user's choice or UI language asks for.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::spell {

// Where Debian's hunspell-* packages put their dictionaries.
inline constexpr const char* kSystemDictionaryFolder = "/usr/share/hunspell";

// The names ("en_US", "de_DE") of the dictionaries in folder that have both their .aff and .dic
// file, sorted; an unreadable folder has none.
std::vector<std::string> InstalledDictionaries(const std::filesystem::path& folder);

// The dictionaries to load. chosen lists names separated by commas or blanks (the setting); the
// installed ones among them are taken in that order. Without a chosen one that is installed, the
// UI language (its primary language number) picks its own: the country variant named after the
// language ("de_DE", "fr_FR"), else the first installed one of that language. None may fit.
std::vector<std::string> ChooseDictionaries(std::string_view chosen, int uiLanguage,
                                            const std::vector<std::string>& installed);

}  // namespace parlix::spell
