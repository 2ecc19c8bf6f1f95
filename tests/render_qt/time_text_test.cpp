// The time column's texts: the kept offset from UTC gives the system's local time, also around
// changes of daylight saving time and in zones whose offset is not a whole hour.
#include "render/qt/time_text.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>

#include <cstdlib>
#include <ctime>
#include <iterator>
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
            for (int format = 0; format < static_cast<int>(std::size(patterns)); ++format) {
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

TEST(TimeTextTest, AnUnknownFormatReadsAsTheLocalesAndTimesBefore1970Work)
{
    EXPECT_EQ(FormatLineTime(0, 9), FormatLineTime(0, kLocaleTimeFormat));
    const std::int64_t before = QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40)).toMSecsSinceEpoch();
    EXPECT_EQ(FormatLineTime(before, 1), "20:17:40");
}

// Each locale writes its own digits and AM/PM words in every form, and its own clock in the
// locale's form, as its spin boxes and dates do.
TEST(TimeTextTest, TheLocaleGivesTheDigitsAndTheClock)
{
    struct Case {
        const char* locale;
        const char16_t* forms[kTimeFormatCount];  // 24-hour, with seconds, 12-hour, the locale's
    } cases[] = {
        {"en_US", {u"13:05", u"13:05:09", u"1:05 PM", u"1:05 PM"}},
        {"en_GB", {u"13:05", u"13:05:09", u"1:05 pm", u"13:05"}},
        {"de_DE", {u"13:05", u"13:05:09", u"1:05 PM", u"13:05"}},
        {"ar_EG", {u"١٣:٠٥", u"١٣:٠٥:٠٩", u"١:٠٥ م", u"١:٠٥ م"}},
        {"fa_IR", {u"۱۳:۰۵", u"۱۳:۰۵:۰۹", u"۱:۰۵ بعدازظهر", u"۱۳:۰۵"}},
        {"el_GR", {u"13:05", u"13:05:09", u"1:05 μ.μ.", u"1:05 Μ.Μ."}},
        {"zh_CN", {u"13:05", u"13:05:09", u"1:05 下午", u"13:05"}},
        {"hi_IN", {u"13:05", u"13:05:09", u"1:05 pm", u"1:05 PM"}},
        {"es_ES", {u"13:05", u"13:05:09", u"1:05 p.\u00A0m.", u"13:05"}},
        // The C locale's short form has seconds, which a column of minutes leaves out.
        {"C", {u"13:05", u"13:05:09", u"1:05 PM", u"13:05"}},
    };
    const char* oldZone = std::getenv("TZ");
    const std::optional<std::string> zone = oldZone ? std::optional<std::string>(oldZone) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
    const QLocale before;
    const std::int64_t afternoon = QDateTime(QDate(2024, 7, 1), QTime(13, 5, 9), Qt::UTC).toMSecsSinceEpoch();
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        for (int format = 0; format < kTimeFormatCount; ++format) {
            EXPECT_EQ(FormatLineTime(afternoon, format), QString::fromUtf16(c.forms[format])) << c.locale << " " << format;
        }
        EXPECT_TRUE(FormatDateAndTime(afternoon, 0).endsWith(QString::fromUtf16(c.forms[0]))) << c.locale;
        EXPECT_TRUE(FormatDateAndTime(afternoon, 0).startsWith(QLocale().toString(QDate(2024, 7, 1), QLocale::ShortFormat)))
            << c.locale;
    }
    QLocale::setDefault(before);
    if (zone) {
        setenv("TZ", zone->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// The column is as wide as the widest time the locale writes, in its digits and AM/PM words.
TEST(TimeTextTest, TheColumnHoldsEveryTimeOfTheLocale)
{
    const QLocale before;
    QFont font;
    font.setPixelSize(14);
    for (const char* name : {"en_US", "ar_EG", "el_GR", "zh_CN"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QFontMetricsF metrics(font);
        for (int format = 0; format < kTimeFormatCount; ++format) {
            const qreal width = WidestTimeWidth(font, format);
            for (int hour = 0; hour < 24; ++hour) {
                const std::int64_t time = QDateTime(QDate(2024, 7, 1), QTime(hour, 59, 58)).toMSecsSinceEpoch();
                EXPECT_LE(metrics.horizontalAdvance(FormatLineTime(time, format)), width) << name << " " << format << " " << hour;
            }
        }
    }
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace parlix::render_qt
