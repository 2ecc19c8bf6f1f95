// Lets a test read the client's texts in one of its languages for as long as it needs them.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"

namespace parlix::test {

// Sets `lang` in the settings held in memory (nothing is saved) and resets the language cache;
// the destructor puts back the `lang` found before, so later tests speak English again.
class ScopedUiLanguage {
public:
    explicit ScopedUiLanguage(std::u16string_view lang) : m_previous(settings::ReadRootText(settings::keys::kLanguage))
    {
        Choose(lang);
    }
    ~ScopedUiLanguage() { Choose(m_previous); }
    ScopedUiLanguage(const ScopedUiLanguage&) = delete;
    ScopedUiLanguage& operator=(const ScopedUiLanguage&) = delete;

private:
    static void Choose(std::u16string_view lang)
    {
        settings::WriteRootText(settings::keys::kLanguage, lang);
        settings::ResetLanguageCache();
    }

    std::u16string m_previous;
};

}  // namespace parlix::test
