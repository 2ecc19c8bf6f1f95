// Server-time values to and from milliseconds, without the C library's time-zone state.
#include "engine/store/line_time.h"

#include <chrono>
#include <cstdio>

namespace parlix::engine {

namespace {

// Reads exactly `count` digits at pos; nothing when one of them is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t count)
{
    // Refuses a field that would run past the end, so a text cut short gives no value and the loop
    // below stays inside it.
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A position past the end counts as a mismatch, so callers can ask about any position without
// checking the length first.
bool Is(std::string_view text, std::size_t pos, char c) { return pos < text.size() && text[pos] == c; }

}  // namespace

LineTime NowLineTime()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<LineTime> ParseServerTime(std::string_view text)
{
    using namespace std::chrono;
    // The fields sit at fixed offsets, so each one needs its leading zeros: "2011-1-9" fails at
    // the month. All are read before any is tested; an empty optional must not be dereferenced
    // before the check below.
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || !Is(text, 4, '-') || !Is(text, 7, '-') ||
        !Is(text, 10, 'T') || !Is(text, 13, ':') || !Is(text, 16, ':')) {
        return std::nullopt;
    }
    std::size_t pos = 19;
    int millis = 0;
    if (Is(text, pos, '.')) {
        // The first three digits weigh 100, 10 and 1, so ".62" gives 6*100 + 2*10 = 620. After the
        // third digit the integer division brings scale to 0: further digits are consumed but add
        // nothing, which cuts ".6209" to 620 without rounding.
        int scale = 100;
        for (++pos; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            millis += (text[pos] - '0') * scale;
            scale /= 10;
        }
    }
    // The Z must be the very last character. The length is compared first, so text[pos] is not
    // read when the text ends after the seconds or the fraction.
    if (pos + 1 != text.size() || text[pos] != 'Z') return std::nullopt;
    const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    // The calendar check refuses days such as February 30. Second 60 is let through for leap
    // seconds; the sum below carries it over, so 23:59:60 becomes 00:00:00 of the next day.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    const auto time = sys_days(date).time_since_epoch() + hours(*hour) + minutes(*minute) + seconds(*second) +
                      milliseconds(millis);
    return duration_cast<milliseconds>(time).count();
}

std::string FormatServerTime(LineTime time)
{
    using namespace std::chrono;
    const sys_time<milliseconds> point{milliseconds(time)};
    // Rounding down rather than toward zero keeps the time of day non-negative before 1970: -1 ms
    // falls on 1969-12-31 with 23:59:59.999 left over.
    const sys_days day = floor<days>(point);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{point - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()));
    std::string formatted = text;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(clock.subseconds().count()));
    // The last character is the Z, so the fraction goes in just before it.
    formatted.insert(formatted.size() - 1, fraction);
    return formatted;
}

}  // namespace parlix::engine
