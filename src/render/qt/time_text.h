// The text of the chat view's time column: a line's time in the local time zone, in one of four forms.
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

namespace parlix::render_qt {

// The forms the time column offers, by number: 0 "13:05", 1 "13:05:09", 2 "1:05 PM", 3 the
// locale's own short time ("1:05 PM" in the US, "13:05" in Germany). Every form writes the
// digits and the AM/PM words of the default locale, as the spin boxes do ("١٣:٠٥" in Arabic).
inline constexpr int kTimeFormatCount = 4;
inline constexpr int kLocaleTimeFormat = 3;

// Formats times of lines, most of which lie close together. Asking the system for the local
// time of every line would cost more than drawing it, so the offset from UTC is kept for a
// quarter of an hour: the time zones in use change their offsets only at those boundaries.
class LineTimeFormatter {
public:
    // milliseconds since 1970-01-01 00:00 UTC shown in local time; a format number outside the
    // forms reads as kLocaleTimeFormat.
    QString Format(std::int64_t milliseconds, int format);

private:
    std::int64_t m_quarter = INT64_MIN;  // the quarter hour whose offset is kept
    std::int64_t m_offsetSeconds = 0;
};

// One time formatted on its own.
QString FormatLineTime(std::int64_t milliseconds, int format);

// The date and the time of day, for times that may lie on another day than today (when a topic
// was set, when someone signed on): the locale's short date and the time in that format.
QString FormatDateAndTime(std::int64_t milliseconds, int format);

// The time alone when it falls on today's local date, else FormatDateAndTime: for lists that
// hold times of several days (search hits, the files page).
QString FormatTimeOfDayOrDate(std::int64_t milliseconds, int format);

// The width no time in that format exceeds when drawn in font.
qreal WidestTimeWidth(const QFont& font, int format);

}  // namespace parlix::render_qt
