// The settings page's desktop part: spell checking with its dictionaries, the tray and the
// automatic away.
#include "pages/settings/model/settings_page_model.h"

#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "spell/dictionaries.h"
#include "xml/text_conversion.h"

#include <algorithm>

namespace parlix::pages {

namespace keys = settings::keys;

bool SettingsPageModel::SpellCheck() const
{
    return settings::ReadRootText(keys::kSpellCheck) != u"0";
}

void SettingsPageModel::SetSpellCheck(bool check)
{
    StoreInt(keys::kSpellCheck, check ? 1 : 0, "SpellCheck");
}

std::vector<std::string> SettingsPageModel::InstalledDictionaries() const
{
    return spell::InstalledDictionaries(spell::kSystemDictionaryFolder);
}

std::vector<std::string> SettingsPageModel::ChosenDictionaries() const
{
    // Only what the setting names explicitly (no language fallback), installed or not, so a
    // dictionary that is missing for a while stays chosen.
    const std::string text = XMLK::ToUtf8(settings::ReadRootText(keys::kSpellDictionaries));
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find_first_of(", \t", i), text.size());
        if (end > i) names.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return names;
}

void SettingsPageModel::SetChosenDictionaries(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        // A name is a file name part: nothing that would split it or reach another folder.
        if (name.empty() || name.find_first_of(", \t/") != std::string::npos) continue;
        joined += (joined.empty() ? "" : ",") + name;
    }
    if (XMLK::ToUtf16(joined) == settings::ReadRootText(keys::kSpellDictionaries)) return;
    settings::WriteRootText(keys::kSpellDictionaries, XMLK::ToUtf16(joined));
    settings::SaveSettings();
    Raise("ChosenDictionaries");
}

bool SettingsPageModel::CloseToTray() const
{
    return settings::ReadRootInt(keys::kCloseToTray, 0) == 1;
}

void SettingsPageModel::SetCloseToTray(bool keep)
{
    StoreInt(keys::kCloseToTray, keep ? 1 : 0, "CloseToTray");
}

int SettingsPageModel::AutoAwayMinutes() const
{
    return settings::ReadRootIntInRange(keys::kAutoAwayMinutes, keys::kFewestAutoAwayMinutes,
                                        keys::kMostAutoAwayMinutes, 0);
}

void SettingsPageModel::SetAutoAwayMinutes(int minutes)
{
    StoreInt(keys::kAutoAwayMinutes, std::clamp(minutes, keys::kFewestAutoAwayMinutes, keys::kMostAutoAwayMinutes),
             "AutoAwayMinutes");
}

}  // namespace parlix::pages
