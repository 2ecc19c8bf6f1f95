// The locale and Qt's own translations that go with the language the interface speaks.
#pragma once

#include <QLocale>
#include <QString>

namespace parlix::app {

// The locale of language `number` (a primary language number of the string table). When the
// desktop's own locale speaks that language it is taken as it is, so its region's clock (12- or
// 24-hour) and digits stay; otherwise the language's main locale.
QLocale UiLocale(int number, const QLocale& system = QLocale::system());

// Makes `locale` the default one (spin boxes, dates and times follow it) and loads Qt's own
// translations for it (the buttons of its dialogs, the edit menus of its text fields) from
// `folder`, Qt's translations folder by default. Returns false when Qt has none for the
// language (English needs none), in which case Qt's texts stay English.
bool InstallQtTranslations(const QLocale& locale, const QString& folder = {});

}  // namespace parlix::app
