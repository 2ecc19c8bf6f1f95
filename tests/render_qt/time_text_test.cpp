// The time column's texts: the kept offset from UTC gives the system's local time, also around
// changes of daylight saving time and in zones whose offset is not a whole hour.
#include "render/qt/time_text.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace parlix::render_qt {
namespace {

// Switches the process's time zone for one test.
struct Zone {
    const char* name;
    const char* summerNoonUtc;  // what 2024-07-01 12:00 UTC reads there
};

class ZoneTest : public ::testing::TestWithParam<Zone> {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", GetParam().name, 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

TEST_P(ZoneTest, EveryFormatMatchesTheSystemsLocalTime)
{
    const std::int64_t summerNoon = QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    ASSERT_EQ(FormatLineTime(summerNoon, 0), GetParam().summerNoonUtc) << "the zone is in effect";
    // Each day spans a change of daylight saving time in the zones below (spring and autumn 2024).
    const char* days[] = {"2024-03-09T00:00:00Z", "2024-03-30T12:00:00Z", "2024-11-02T00:00:00Z",
                          "2024-10-26T12:00:00Z"};
    const QString patterns[] = {QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss"), QStringLiteral("h:mm AP")};
    LineTimeFormatter formatter;
    for (const char* day : days) {
        const std::int64_t start = QDateTime::fromString(QString::fromLatin1(day), Qt::ISODate).toMSecsSinceEpoch();
        // Every 7 minutes and 13.5 seconds for two days, so every quarter hour is crossed.
        for (std::int64_t t = start; t < start + 48 * 3'600'000; t += 433'500) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(t, Qt::LocalTime);
            for (int format = 0; format < kTimeFormatCount; ++format) {
                ASSERT_EQ(formatter.Format(t, format), QLocale::c().toString(local, patterns[format]))
                    << GetParam().name << " at " << t << " in format " << format;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneTest,
                         ::testing::Values(Zone{"UTC", "12:00"}, Zone{"Europe/Berlin", "14:00"},
                                           Zone{"America/St_Johns", "09:30"}, Zone{"Asia/Kathmandu", "17:45"}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == '/') c = '_';
                             }
                             return name;
                         });

TEST(TimeTextTest, AnUnknownFormatReadsAsTheFirstAndTimesBefore1970Work)
{
    EXPECT_EQ(FormatLineTime(0, 9), FormatLineTime(0, 0));
    const std::int64_t before = QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40)).toMSecsSinceEpoch();
    EXPECT_EQ(FormatLineTime(before, 1), "20:17:40");
}

}  // namespace
}  // namespace parlix::render_qt
