// Times of chat lines as short local clock texts, and the width their column needs.
#include "render/qt/time_text.h"

#include <QDateTime>
#include <QFontMetricsF>

#include <algorithm>
#include <array>

namespace parlix::render_qt {
namespace {

// Turns epoch milliseconds into local clock text with integer arithmetic, asking Qt for the UTC
// offset only when the quarter hour differs from the previous call's. The column width comes from
// measuring sample texts of the same forms, so a changed form needs its sample changed too.
constexpr std::int64_t kQuarterSeconds = 15 * 60;
constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

int KnownFormat(int format)
{
    return format >= 0 && format < kTimeFormatCount ? format : 0;
}

// Rounds down for a positive divisor, where plain division rounds toward zero: -1 ms over 1000
// gives 0 - 1 = -1, the second before 1970.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

QString LineTimeFormatter::Format(std::int64_t milliseconds, int format)
{
    const std::int64_t seconds = FloorDivide(milliseconds, 1000);
    const std::int64_t quarter = FloorDivide(seconds, kQuarterSeconds);
    // The initial INT64_MIN is no reachable quarter, so the first call fetches an offset.
    if (quarter != m_quarter) {
        m_quarter = quarter;
        m_offsetSeconds = QDateTime::fromSecsSinceEpoch(quarter * kQuarterSeconds, Qt::LocalTime).offsetFromUtc();
    }
    const std::int64_t local = seconds + m_offsetSeconds;
    // Flooring keeps this within 0 to 86399: second 1800 at offset -3600 is local -1800, day -1,
    // giving 84600 or 23:30.
    const std::int64_t ofDay = local - FloorDivide(local, kDaySeconds) * kDaySeconds;
    const int hour = static_cast<int>(ofDay / 3600);
    const int minute = static_cast<int>(ofDay / 60 % 60);
    const int second = static_cast<int>(ofDay % 60);
    const auto twoDigits = [](int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); };
    switch (KnownFormat(format)) {
    case 1:
        return twoDigits(hour) + u':' + twoDigits(minute) + u':' + twoDigits(second);
    // Hours 0 and 12 both show as 12, so 00:05 becomes 12:05 AM.
    case 2:
        // "AM" and "PM" whatever the system's language is.
        return QString::number(hour % 12 == 0 ? 12 : hour % 12) + u':' + twoDigits(minute) +
               (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
    default:
        return twoDigits(hour) + u':' + twoDigits(minute);
    }
}

QString FormatLineTime(std::int64_t milliseconds, int format)
{
    // A new formatter has no kept offset, so every call here looks one up.
    return LineTimeFormatter().Format(milliseconds, format);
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
