// The title and the plain, escaped text of a desktop notification.
#include "app/lib/notification_text.h"

#include "settings/data_folder.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace parlix::app {
namespace {

// The body cases run text through NotificationBody, which strips formatting codes, cuts the text
// and only then escapes markup. The summary test needs loaded English settings first, because its
// wording comes from the language tables.
struct BodyCase {
    const char* name;
    std::u16string text;
    std::u16string body;
};

std::u16string Repeat(std::u16string_view text, std::size_t times)
{
    std::u16string all;
    for (std::size_t i = 0; i < times; ++i) all += text;
    return all;
}

TEST(NotificationBody, IsPlainEscapedAndCut)
{
    const std::size_t most = kNotificationBodyCharacters;
    // Lengths count characters, not UTF-16 units: most - 1 letters and two emoji make most + 1, so
    // just the last emoji is dropped. Likewise most + 1 "<" leave most whole "&lt;" entities.
    // Literals are split where a following letter or digit would extend the \x escape.
    const BodyCase cases[] = {
        {"plain text as it is", u"hello there", u"hello there"},
        {"formatting codes removed", u"\x02" u"bold\x02 \x03" u"4,12red\x0F end", u"bold red end"},
        {"markup escaped", u"<b>a & b</b>", u"&lt;b&gt;a &amp; b&lt;/b&gt;"},
        {"long text cut with an ellipsis", Repeat(u"a", most + 10), Repeat(u"a", most) + u"\u2026"},
        {"a character outside the BMP counts once and is never split",
         Repeat(u"a", most - 1) + u"\U0001F600\U0001F600", Repeat(u"a", most - 1) + u"\U0001F600\u2026"},
        {"escaping after the cut keeps entities whole", Repeat(u"<", most + 1),
         Repeat(u"&lt;", most) + u"\u2026"},
    };
    for (const BodyCase& c : cases) {
        EXPECT_EQ(NotificationBody(c.text), c.body) << c.name;
    }
}

TEST(NotificationSummary, NamesTheSenderAndTheChannel)
{
    test::TempDir folder;
    settings::SetDataFolder(folder.Path());
    folder.Write(settings::kSettingsFileName, "<e lang=\"9\" />");
    settings::LoadSettings();
    settings::ResetLanguageCache();
    // The last argument tells a channel from a private message, which is worded without the window
    // name.
    EXPECT_EQ(NotificationSummary(u"bob", u"#talk", true), u"bob in #talk");
    EXPECT_EQ(NotificationSummary(u"bob", u"bob", false), u"Private message from bob");
}

}  // namespace
}  // namespace parlix::app
