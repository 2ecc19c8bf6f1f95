// File sizes as the files page writes them: the unit, the decimal below ten units, and the
// language of the UI strings.
#include "pages/files/model/file_size_text.h"

#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace parlix::pages {
namespace {

// Checks FileSizeText against exact strings, with the UI language taken from a settings file that
// Speak writes into a temporary folder. Speak must come before the calls it is meant to affect,
// and may be called again within a test to change the language.
class FileSizeTextTest : public ::testing::Test {
protected:
    void Speak(const std::string& language)
    {
        m_folder.Write(settings::kSettingsFileName, "<e lang=\"" + language + "\" />");
        settings::LoadSettings(m_folder.File(settings::kSettingsFileName));
        // Follows the load, so that the next lookup uses the new language.
        settings::ResetLanguageCache();
    }

    test::TempDir m_folder;
};

TEST_F(FileSizeTextTest, PicksTheUnitAndKeepsOneDecimalBelowTen)
{
    Speak("9");
    // For example, 9 * 1024 + 1000 is 10216 bytes or 9.98 KB, which one decimal would round to
    // 10.0, so it reads "10 KB".
    const struct {
        const char* name;
        std::int64_t bytes;
        std::u16string text;
    } cases[] = {
        {"Nothing", 0, u"0 bytes"},
        {"BelowOneKilobyte", 1023, u"1023 bytes"},
        {"OneAndAHalfKilobytes", 1536, u"1.5 KB"},
        {"TenKilobytesDropTheDecimal", 10 * 1024, u"10 KB"},
        {"RoundsUpToTen", 9 * 1024 + 1000, u"10 KB"},
        {"Megabytes", 50LL * 1024 * 1024, u"50 MB"},
        {"GigabytesAreTheLargestUnit", 5000LL * 1024 * 1024 * 1024, u"5000 GB"},
        {"NegativeReadsAsNothing", -5, u"0 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSizeText(c.bytes), c.text) << c.name;
    }
}

TEST_F(FileSizeTextTest, SpeaksTheChosenLanguageWithTheSameDigits)
{
    Speak("12");
    EXPECT_EQ(FileSizeText(1536), u"1.5 Ko");
    Speak("25");
    EXPECT_EQ(FileSizeText(3 * 1024 * 1024), u"3.0 МБ");
}

// The page's own number writer (the locale's digits) gets the value and its decimals.
TEST_F(FileSizeTextTest, AWriterWritesTheNumber)
{
    Speak("9");
    const auto written = [](double value, int decimals) {
        return u"<" + std::u16string(value == 1.5 ? u"1.5" : value == 812 ? u"812" : u"?") + u"/" +
               static_cast<char16_t>(u'0' + decimals) + u">";
    };
    EXPECT_EQ(FileSizeText(812, written), u"<812/0> bytes");
    EXPECT_EQ(FileSizeText(1536, written), u"<1.5/1> KB");
}

}  // namespace
}  // namespace parlix::pages
