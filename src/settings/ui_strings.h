// The built-in UI string table in nine languages and the choice of the language it speaks.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace parlix::settings {

// Every language table has this many entries, all indexed the same way.
inline constexpr int kUiStringCount = 66;

// Primary language number of the fallback language: any number without a table speaks English.
inline constexpr int kEnglishLanguage = 9;

// One language that has a table: its primary language number and its name in itself.
struct UiLanguage {
    int number;
    std::u16string_view name;
};

// Tells the desktop's UI language. The Qt layer implements it; without one, English is assumed.
class SystemLanguageSource {
public:
    virtual ~SystemLanguageSource() = default;
    // The desktop's UI language as a primary language number (7 for every German variant).
    virtual int PrimaryLanguage() = 0;
};

// Entry `index` (0 to 65) in the current language; any other index gives the empty string.
// Callable from any thread. Resolves the language on the first call after a reset.
std::u16string txt(int index);

// The nine languages with a table, ordered by number, for the language list of the settings page.
std::span<const UiLanguage> UiLanguages();

// The whole table that language `number` selects (English for numbers without a table).
std::span<const std::u16string_view, kUiStringCount> UiStringTable(int number);

// The language number that txt uses now, resolving it first when needed: `lang` from the
// settings when it parses as an integer, else the system language; numbers without a table
// come back as kEnglishLanguage.
int CurrentLanguage();

// The language txt speaks while `lang` is unset: the system language when it has a table, else
// kEnglishLanguage.
int SystemUiLanguage();

// Forgets the resolved language so the next lookup reads `lang` again. Write the new `lang`
// into the settings first, then call this.
void ResetLanguageCache();

// Installs the source of the system language (nullptr: English) and resets the language cache.
void SetSystemLanguageSource(std::shared_ptr<SystemLanguageSource> source);

}  // namespace parlix::settings
