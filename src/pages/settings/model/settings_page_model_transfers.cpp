// The settings page's file-transfer settings.
#include "pages/settings/model/settings_page_model.h"

#include "settings/dcc_setting.h"
#include "settings/settings_store.h"

namespace parlix::pages {

// Passes three file-transfer settings (ports, address, passive mode) straight through to the
// settings functions, so the getters hold no copy of their own. Each setter stops early if the
// value equals what its getter reads now. Otherwise it writes, saves and only then raises the
// property name, so a listener reading back finds the new value.
std::u16string SettingsPageModel::DccPorts() const
{
    return settings::ReadDccPortsText();
}

void SettingsPageModel::SetDccPorts(std::u16string_view text)
{
    if (text == DccPorts()) return;
    settings::WriteDccPortsText(text);
    settings::SaveSettings();
    Raise("DccPorts");
}

std::u16string SettingsPageModel::DccAddress() const
{
    return settings::ReadDccAddressText();
}

void SettingsPageModel::SetDccAddress(std::u16string_view text)
{
    if (text == DccAddress()) return;
    settings::WriteDccAddressText(text);
    settings::SaveSettings();
    Raise("DccAddress");
}

bool SettingsPageModel::DccPassive() const
{
    return settings::ReadDccPassive();
}

void SettingsPageModel::SetDccPassive(bool passive)
{
    if (passive == DccPassive()) return;
    settings::WriteDccPassive(passive);
    settings::SaveSettings();
    Raise("DccPassive");
}

}  // namespace parlix::pages
