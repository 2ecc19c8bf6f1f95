// The locale and Qt's own translations that go with the language the interface speaks.
#include "app/lib/ui_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>


namespace parlix::app {

namespace {

QLocale::Language LanguageOf(int number)
{
    switch (number) {
    case 1: return QLocale::Arabic;
    case 4: return QLocale::Chinese;
    case 7: return QLocale::German;
    case 8: return QLocale::Greek;
    case 10: return QLocale::Spanish;
    case 12: return QLocale::French;
    case 25: return QLocale::Russian;
    case 57: return QLocale::Hindi;
    default: return QLocale::English;
    }
}

}  // namespace

QLocale UiLocale(int number, const QLocale& system)
{
    const QLocale::Language language = LanguageOf(number);
    if (system.language() == language) return system;
    // Chinese is the simplified script of the mainland, as its table is written.
    if (language == QLocale::Chinese) return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return QLocale(language);
}

bool InstallQtTranslations(const QLocale& locale, const QString& folder)
{
    QLocale::setDefault(locale);
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // One translator for the whole run; the language is chosen once, at start.
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
    } else {
        translator = new QTranslator(QCoreApplication::instance());
    }
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), from)) return false;
    return QCoreApplication::installTranslator(translator);
}

}  // namespace parlix::app
