// The locale that goes with the interface's language, and Qt's own translations for it.
#include "app/lib/ui_locale.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <gtest/gtest.h>

namespace parlix::app {
namespace {

TEST(UiLocaleTest, TheDesktopsLocaleStaysWhenItSpeaksTheLanguage)
{
    // number is the interface language from the settings, system the desktop's locale and expected
    // the locale the interface should use.
    struct Case {
        const char* name;
        int number;
        const char* system;
        const char* expected;
    };
    // When both speak the same language the desktop's locale wins with its region: 7 with de_AT
    // stays de_AT. When they differ the language's own locale is taken: 57 with en_US gives hi_IN.
    // The unknown 16 gives en_US, not the desktop's fr_FR.
    const Case cases[] = {
        {"Austrian German keeps its region", 7, "de_AT", "de_AT"},
        {"British English keeps its 24-hour clock", 9, "en_GB", "en_GB"},
        {"Hindi on an English desktop", 57, "en_US", "hi_IN"},
        {"Chinese is the simplified script", 4, "en_US", "zh_CN"},
        {"Arabic", 1, "de_DE", "ar_EG"},
        {"a number without a table is English", 16, "fr_FR", "en_US"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiLocale(c.number, QLocale(QString::fromLatin1(c.system))).name().toStdString(), c.expected) << c.name;
    }
}

TEST(UiLocaleTest, QtsOwnTextsAndTheDefaultLocaleFollowTheLanguage)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_de.qm"))) {
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    }
    ASSERT_TRUE(InstallQtTranslations(QLocale(QStringLiteral("de_DE"))));
    // A default-constructed QLocale is the application's default, so this shows that installing
    // the translations sets it as well.
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_DE"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // English has no table of its own: Qt's texts go back to English.
    InstallQtTranslations(QLocale(QStringLiteral("en_US")));
    // Also leaves the process with English texts, whichever test runs next.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace parlix::app
