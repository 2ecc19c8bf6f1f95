// The ignore list: its typed and edited forms, what the settings file keeps, and the snapshot the
// session threads match with.
#include "settings/ignore_list.h"

#include "settings_fixture.h"

namespace parlix::settings {
namespace {

TEST(IgnoreListText, MasksAndKindsReadAsTyped)
{
    const struct {
        const char* name;
        std::u16string_view typed, mask;
    } masks[] = {
        {"Nick", u"bob", u"bob!*@*"},
        {"Host", u"*@spam.example", u"*!*@spam.example"},
        {"NickAndUser", u"bob!b", u"bob!b@*"},
        {"Full", u"bob!b@h", u"bob!b@h"},
        {"Empty", u"", u""},
    };
    for (const auto& c : masks) EXPECT_EQ(FullIgnoreMask(c.typed), c.mask) << c.name;

    const struct {
        const char* name;
        std::u16string_view words;
        std::optional<unsigned> kinds;
    } kinds[] = {
        {"NoneIsAll", u"", kIgnoreAll},
        {"All", u"ALL", kIgnoreAll},
        {"Two", u"messages,dcc", kIgnoreMessages | kIgnoreDcc},
        {"BlanksAndCase", u" Notices  CTCP ", kIgnoreNotices | kIgnoreCtcp},
        {"Unknown", u"messages,smells", std::nullopt},
    };
    for (const auto& c : kinds) EXPECT_EQ(ParseIgnoreKinds(c.words), c.kinds) << c.name;
    EXPECT_EQ(IgnoreKindsText(kIgnoreActions | kIgnoreDcc), u"actions,dcc");

    // The settings page's text: blank lines, unknown kinds and stray blanks are dropped.
    const auto entries = ParseIgnoreListText(u"eve\n\n  *@spam.example dcc,ctcp \r\nbob nonsense\n");
    const std::vector<IgnoreEntry> expected = {{u"eve!*@*", kIgnoreAll}, {u"*!*@spam.example", kIgnoreCtcp | kIgnoreDcc}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(IgnoreListText(entries), u"eve!*@* all\n*!*@spam.example ctcp,dcc");
}

using IgnoreListStore = test::SettingsFixture;

// The list survives a save and a new start; the snapshot follows each write and each load.
TEST_F(IgnoreListStore, KeptInTheFileAndSeenByTheSnapshot)
{
    Load();
    EXPECT_TRUE(ReadIgnoreList().empty());
    EXPECT_TRUE(CurrentIgnoreRules()->empty());
    const std::vector<IgnoreEntry> entries = {{u"eve!*@*", kIgnoreAll}, {u"*!*@h\u00e9.example", kIgnoreDcc}};
    WriteIgnoreList(entries);
    const auto rules = CurrentIgnoreRules();
    ASSERT_EQ(rules->size(), 2u);
    EXPECT_EQ((*rules)[1].mask, "*!*@h\xc3\xa9.example");
    EXPECT_EQ((*rules)[1].kinds, static_cast<unsigned>(kIgnoreDcc));
    EXPECT_EQ(CurrentIgnoreRules(), rules) << "unchanged list, same snapshot";
    ASSERT_EQ(SaveSettings(), 0);

    WithSettings([](XMLK::XML& doc) { doc.Clear(); });
    EXPECT_TRUE(CurrentIgnoreRules()->empty());
    LoadSettings();
    EXPECT_EQ(ReadIgnoreList(), entries);
    EXPECT_EQ(CurrentIgnoreRules()->size(), 2u);
}

}  // namespace
}  // namespace parlix::settings
