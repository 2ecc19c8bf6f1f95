// Tests the light or dark decision from the `Theme` setting and the desktop's theme.
#include "settings/theme.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>

#include "settings/settings_store.h"
#include "support/temp_dir.h"

namespace parlix::settings {
namespace {

// A desktop theme that tests set and that counts how often it is asked.
class FakeTheme : public SystemThemeSource {
public:
    explicit FakeTheme(std::optional<bool> light) : m_light(light) {}
    std::optional<bool> UsesLightTheme() override {
        ++calls;
        return m_light;
    }
    // Public so that a test can read it after the decision; it starts at zero with each new
    // source.
    int calls = 0;

private:
    std::optional<bool> m_light;
};

// Gives each test its own settings path in a temporary folder and starts it without a desktop
// source, so no theme carries over from an earlier test.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadSettings(m_dir.File("settings.xml"));
        SetSystemThemeSource(nullptr);
    }
    // The installed source outlives the fixture object, so it is taken out here before the next
    // test runs.
    void TearDown() override { SetSystemThemeSource(nullptr); }

    test::TempDir m_dir;
};

// Named optionals keep the table below readable. The empty one stands for a desktop that is asked
// but gives no answer.
constexpr std::optional<bool> kLight = true;
constexpr std::optional<bool> kDark = false;
constexpr std::optional<bool> kUnreadable = std::nullopt;

// The first three fields set the scene, the last two hold the expected outcome. The number of
// calls is not fixed, just whether there was at least one.
struct ThemeCase {
    const char* name;
    std::u16string_view theme;  // the stored `Theme` text
    std::optional<bool> systemLight;
    bool dark;
    bool asksSystem;
};

class ThemeDecision : public ThemeTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(ThemeDecision, DecidesAndAsksTheDesktopOnlyWhenFollowingIt) {
    const ThemeCase& c = GetParam();
    // The test keeps its own shared pointer, so the call count can still be read after the source
    // was handed over.
    const auto source = std::make_shared<FakeTheme>(c.systemLight);
    SetSystemThemeSource(source);
    WriteRootText("Theme", c.theme);

    EXPECT_EQ(EffectiveThemeIsDark(), c.dark);
    EXPECT_EQ(source->calls > 0, c.asksSystem);
}

// Only "1" and "2" decide by themselves and leave the desktop unasked. Empty text, "0", other
// numbers and words follow the desktop: "3" on a dark desktop gives dark, and "7" on one that
// gives no answer gives light.
INSTANTIATE_TEST_SUITE_P(
    Theme, ThemeDecision,
    ::testing::Values(
        ThemeCase{"FollowLightSystem", u"0", kLight, false, true},
        ThemeCase{"FollowDarkSystem", u"0", kDark, true, true},
        ThemeCase{"FollowUnreadableSystemIsLight", u"0", kUnreadable, false, true},
        ThemeCase{"EmptyFollowsDarkSystem", u"", kDark, true, true},
        ThemeCase{"LightOnDarkSystem", u"1", kDark, false, false},
        ThemeCase{"LightOnLightSystem", u"1", kLight, false, false},
        ThemeCase{"LightOnUnreadableSystem", u"1", kUnreadable, false, false},
        ThemeCase{"DarkOnLightSystem", u"2", kLight, true, false},
        ThemeCase{"DarkOnDarkSystem", u"2", kDark, true, false},
        ThemeCase{"DarkOnUnreadableSystem", u"2", kUnreadable, true, false},
        ThemeCase{"UnknownNumberFollowsDarkSystem", u"3", kDark, true, true},
        ThemeCase{"UnknownNumberFollowsLightSystem", u"3", kLight, false, true},
        ThemeCase{"NegativeFollowsDarkSystem", u"-1", kDark, true, true},
        ThemeCase{"UnknownNumberOnUnreadableSystem", u"7", kUnreadable, false, true},
        ThemeCase{"NotANumberFollowsDarkSystem", u"dark", kDark, true, true}),
    [](const ::testing::TestParamInfo<ThemeCase>& info) { return info.param.name; });

// Walks through no source, a source without an answer and a dark source. The first two count as
// light, so a missing answer never turns the theme dark.
TEST_F(ThemeTest, WithoutADesktopSourceTheSystemCountsAsLight) {
    EXPECT_TRUE(SystemUsesLightTheme());
    EXPECT_FALSE(EffectiveThemeIsDark());
    SetSystemThemeSource(std::make_shared<FakeTheme>(kUnreadable));
    EXPECT_TRUE(SystemUsesLightTheme());
    SetSystemThemeSource(std::make_shared<FakeTheme>(kDark));
    EXPECT_FALSE(SystemUsesLightTheme());
}

// Reading is not free of effects here: asking for a missing key adds it with empty text, which the
// next save writes out. Empty text still means following the desktop.
TEST_F(ThemeTest, ReadingTheThemeOfAFreshFileAddsTheKey) {
    EXPECT_EQ(ReadThemeChoice(), ThemeChoice::FollowSystem);
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_NE(m_dir.Read("settings.xml").find("Theme=\"\""), std::string::npos);
}

}  // namespace
}  // namespace parlix::settings
