// The process's spell checker, made for the current settings and shared by every input box.
#include "pages/chat/spell_source.h"

#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "spell/dictionaries.h"
#include "xml/text_conversion.h"

#include <string>

namespace parlix::pages {

std::shared_ptr<spell::SpellChecker> CurrentSpellChecker()
{
    // Only the UI thread checks spelling.
    static std::shared_ptr<spell::SpellChecker> checker;
    static std::string madeFor;
    if (settings::ReadRootText(settings::keys::kSpellCheck) == u"0") return nullptr;
    const std::string chosen = XMLK::ToUtf8(settings::ReadRootText(settings::keys::kSpellDictionaries));
    const int language = settings::CurrentLanguage();
    std::string key = chosen + '\n' + std::to_string(language);
    if (checker && key == madeFor) return checker;
    const std::vector<std::string> names =
        spell::ChooseDictionaries(chosen, language, spell::InstalledDictionaries(spell::kSystemDictionaryFolder));
    // Without a data folder the added words last for this run only, never in the working folder.
    const std::filesystem::path folder = settings::DataFolder();
    checker = std::make_shared<spell::SpellChecker>(spell::kSystemDictionaryFolder, names,
                                                    folder.empty() ? folder : folder / spell::kUserWordsFile);
    madeFor = std::move(key);
    return checker;
}

}  // namespace parlix::pages
