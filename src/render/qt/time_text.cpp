// Times of chat lines as short local clock texts, and the width their column needs.
#include "render/qt/time_text.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>

namespace parlix::render_qt {
namespace {

// Turns epoch milliseconds into local clock text with integer arithmetic, asking Qt for the UTC
// offset only when the quarter hour differs from the previous call's. The column width comes from
// measuring sample texts of the same forms, so a changed form needs its sample changed too.
constexpr std::int64_t kQuarterSeconds = 15 * 60;
constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

int KnownFormat(int format)
{
    return format >= 0 && format < kTimeFormatCount ? format : kLocaleTimeFormat;
}

// Rounds down for a positive divisor, where plain division rounds toward zero: -1 ms over 1000
// gives 0 - 1 = -1, the second before 1970.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// The locale's short time without its seconds: some locales (C among them) put seconds into
// the short form, which a column of minutes does not want. "HH:mm:ss" -> "HH:mm".
QString LocaleMinutesPattern(const QLocale& locale)
{
    static const QRegularExpression kSeconds(QStringLiteral("[:.]?ss?(?:[.,]z{1,3})?"));
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    pattern.remove(kSeconds);
    return pattern.trimmed();
}

// "Ap" writes the locale's own AM/PM words in their own letter case ("μ.μ.", "下午", "م").
QString PatternOf(int format, const QLocale& locale)
{
    switch (KnownFormat(format)) {
    case 0: return QStringLiteral("HH:mm");
    case 1: return QStringLiteral("HH:mm:ss");
    case 2: return QStringLiteral("h:mm Ap");
    default: return LocaleMinutesPattern(locale);
    }
}

}  // namespace

QString LineTimeFormatter::Format(std::int64_t milliseconds, int format)
{
    const std::int64_t seconds = FloorDivide(milliseconds, 1000);
    const std::int64_t quarter = FloorDivide(seconds, kQuarterSeconds);
    if (quarter != m_quarter) {
        m_quarter = quarter;
        m_offsetSeconds = QDateTime::fromSecsSinceEpoch(quarter * kQuarterSeconds, Qt::LocalTime).offsetFromUtc();
    }
    const std::int64_t local = seconds + m_offsetSeconds;
    const int ofDay = static_cast<int>(local - FloorDivide(local, kDaySeconds) * kDaySeconds);
    const QLocale locale;
    return locale.toString(QTime(ofDay / 3600, ofDay / 60 % 60, ofDay % 60), PatternOf(format, locale));
}

QString FormatLineTime(std::int64_t milliseconds, int format)
{
    // A new formatter has no kept offset, so every call here looks one up.
    return LineTimeFormatter().Format(milliseconds, format);
}

QString FormatDateAndTime(std::int64_t milliseconds, int format)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime).date();
    return QLocale().toString(date, QLocale::ShortFormat) + u' ' + FormatLineTime(milliseconds, format);
}

QString FormatTimeOfDayOrDate(std::int64_t milliseconds, int format)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime).date();
    return date == QDate::currentDate() ? FormatLineTime(milliseconds, format) : FormatDateAndTime(milliseconds, format);
}

// Digits need not be equally wide, so every digit of the locale is tried in every place of the
// longest texts: a two-digit hour, morning and afternoon.
qreal WidestTimeWidth(const QFont& font, int format)
{
    const QLocale locale;
    const QString zero = locale.zeroDigit();
    const char16_t first = zero.size() == 1 ? zero.front().unicode() : u'0';
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const int hour : {10, 22}) {
        const QString shape = locale.toString(QTime(hour, 0, 0), PatternOf(format, locale));
        for (char16_t digit = first; digit < first + 10; ++digit) {
            QString sample = shape;
            for (QChar& c : sample) {
                if (c.unicode() >= first && c.unicode() < first + 10) c = QChar(digit);
            }
            widest = std::max(widest, metrics.horizontalAdvance(sample));
        }
    }
    return widest;
}

}  // namespace parlix::render_qt
