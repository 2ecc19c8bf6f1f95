// Escaping for tooltips and captions.
#include "controls/plain_text.h"

#include <QTextDocument>

namespace parlix::controls {

QString PlainToolTip(const QString& text)
{
    if (text.isEmpty()) return text;
    // WhiteSpaceNormal lets long text wrap.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString PlainCaption(const QString& text)
{
    // replace edits in place, so it works on a copy of text.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace parlix::controls
