// "Show times" and "Time format" in the nine languages of the string table.
#include "pages/settings/model/time_captions.h"

#include "settings/ui_strings.h"

namespace parlix::pages {

// Picks the two captions of the time settings by language number. The number is asked for on every
// call, so a caption fetched after a language change comes in the new language; numbers without a
// case, such as 9, get English.
std::u16string ShowTimesCaption()
{
    switch (settings::CurrentLanguage()) {
    case 1: return u"إظهار الأوقات";
    case 4: return u"显示时间";
    case 7: return u"Uhrzeiten anzeigen";
    case 8: return u"Εμφάνιση ωρών";
    case 10: return u"Mostrar horas";
    case 12: return u"Afficher les heures";
    case 25: return u"Показывать время";
    case 57: return u"समय दिखाएँ";
    default: return u"Show times";
    }
}

// Keep its cases in step with ShowTimesCaption, or the two captions could appear in different
// languages.
std::u16string TimeFormatCaption()
{
    switch (settings::CurrentLanguage()) {
    case 1: return u"تنسيق الوقت";
    case 4: return u"时间格式";
    case 7: return u"Zeitformat";
    case 8: return u"Μορφή ώρας";
    case 10: return u"Formato de hora";
    case 12: return u"Format de l’heure";
    case 25: return u"Формат времени";
    case 57: return u"समय प्रारूप";
    default: return u"Time format";
    }
}

}  // namespace parlix::pages
