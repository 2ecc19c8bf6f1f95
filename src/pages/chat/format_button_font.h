// The font of a formatting button: its caption drawn the way the code it types draws text.
#pragma once

#include <QFont>
#include <QString>

#include "pages/chat/model/format_code.h"

namespace parlix::pages {

// Bold for Bold, italic for Italics, underlined for Underline. A caption in a right-to-left
// script (Arabic) stays upright: no installed font has an italic face for it, and the slanted
// stand-in Qt would make for it draws no caption at all.
QFont FormatButtonFont(QFont font, FormatCode code, const QString& caption);

}  // namespace parlix::pages
