// The desktop's UI language as the primary language number the string table is chosen by.
#pragma once

#include "settings/ui_strings.h"

#include <QLocale>

namespace parlix::app {

// The number of a language with its own table (1 Arabic, 4 Chinese, 7 German, 8 Greek,
// 9 English, 10 Spanish, 12 French, 25 Russian, 57 Hindi); every other language, C and POSIX
// give 9.
int PrimaryLanguageNumber(QLocale::Language language);

// Reads the first UI language the desktop lists, e.g. "de-AT" -> 7.
class QtSystemLanguage : public settings::SystemLanguageSource {
public:
    int PrimaryLanguage() override;
};

}  // namespace parlix::app
