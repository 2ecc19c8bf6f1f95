// Times of chat lines as short local clock texts, and the width their column needs.
#include "render/qt/time_text.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>

#include <algorithm>
#include <array>

namespace parlix::render_qt {
namespace {

int KnownFormat(int format)
{
    return format >= 0 && format < kTimeFormatCount ? format : 0;
}

}  // namespace

QString FormatLineTime(std::int64_t milliseconds, int format)
{
    static const std::array<QString, kTimeFormatCount> kPatterns = {
        QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss"), QStringLiteral("h:mm AP")};
    // The C locale keeps "AM" and "PM" whatever the system's language is.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime),
                                 kPatterns[static_cast<std::size_t>(KnownFormat(format))]);
}

// Digits need not be equally wide, so every digit is tried in every place of the longest text.
qreal WidestTimeWidth(const QFont& font, int format)
{
    static const std::array<QStringList, kTimeFormatCount> kShapes = {
        QStringList{QStringLiteral("00:00")}, QStringList{QStringLiteral("00:00:00")},
        QStringList{QStringLiteral("00:00 AM"), QStringLiteral("00:00 PM")}};
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& shape : kShapes[static_cast<std::size_t>(KnownFormat(format))]) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            QString sample = shape;
            sample.replace(QLatin1Char('0'), QLatin1Char(digit));
            widest = std::max(widest, metrics.horizontalAdvance(sample));
        }
    }
    return widest;
}

}  // namespace parlix::render_qt
