// "Settings" in the nine languages of the string table.
#include "pages/settings/model/settings_caption.h"

#include "settings/ui_strings.h"

namespace parlix::pages {

std::u16string SettingsCaption()
{
    switch (settings::CurrentLanguage()) {
    case 1: return u"الإعدادات";
    case 4: return u"设置";
    case 7: return u"Einstellungen";
    case 8: return u"Ρυθμίσεις";
    case 10: return u"Configuración";
    case 12: return u"Paramètres";
    case 25: return u"Настройки";
    case 57: return u"सेटिंग्स";
    default: return u"Settings";
    }
}

}  // namespace parlix::pages
