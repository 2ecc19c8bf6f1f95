// Maps Qt's view of the desktop language to the string table's language numbers.
#include "app/lib/system_language.h"

#include <QStringList>

namespace parlix::app {

// Turns the desktop's first UI language into a string table number, with English as the fallback
// for an empty list or a language without a case here.
int PrimaryLanguageNumber(QLocale::Language language)
{
    switch (language) {
    case QLocale::Arabic: return 1;
    case QLocale::Chinese: return 4;
    case QLocale::German: return 7;
    case QLocale::Greek: return 8;
    case QLocale::Spanish: return 10;
    case QLocale::French: return 12;
    case QLocale::Russian: return 25;
    case QLocale::Hindi: return 57;
    default: return settings::kEnglishLanguage;
    }
}

int QtSystemLanguage::PrimaryLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty()) {
        return settings::kEnglishLanguage;
    }
    // Later entries are not tried: a list of Italian, then German gives English, not German.
    return PrimaryLanguageNumber(QLocale(languages.first()).language());
}

}  // namespace parlix::app
