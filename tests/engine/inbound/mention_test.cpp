// Received messages that name the user mark their line and tab and ask for the user; others do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/inbound/history_fetch.h"
#include "engine/ircv3/chat_history.h"
#include "inbound_handler_fixture.h"

namespace parlix::engine {
namespace {

// The user "me" is in #c and #me, and the server window is shown.
class MentionTest : public ::testing::Test, public InboundFixture {
protected:
    // Both channels are joined up front so that a row can land its line in #c, or in #me, whose
    // name contains the nick. The nick in a channel's name must not mark a join line there.
    MentionTest()
    {
        Feed({"> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :amy me", ":srv 366 me #c :End", "> JOIN #me", ":me!u@h JOIN #me"});
        // A join the user asked for shows its channel at once, so the server window has to be
        // selected again. The rows rely on it: lines in #c, #me and bob raise the unread level,
        // while those in the server window leave it at 0.
        page.SelectWindow(0);
        hooks.attention.clear();
    }

    // The newest line of window name ("*" for the server window): "marked" or "plain", and the
    // window's unread level ("marked 2").
    std::string NewestOf(std::u16string_view name) const
    {
        // A plain pointer is kept after the temporary from FindWindow is gone, so the window has
        // to stay owned by the session while it is read.
        const IRCWINDOWBASE* window = session.get();
        if (name != u"*") window = session->FindWindow(name).get();
        // Without this check Size() - 1 would have no line to point at. A window that was never
        // opened gives the same text, which matches no row.
        if (window == nullptr || window->lines.Empty()) return "no line";
        return std::string(window->lines.Marked(window->lines.Size() - 1) ? "marked " : "plain ") +
               std::to_string(window->unread);
    }
};

struct MentionCase {
    const char* name;
    std::string line;
    std::u16string window;  // where the line lands
    std::string newest;  // NewestOf(window)
    // Each entry reads as window, sender and text, as in "#c amy Me: look".
    std::vector<std::string> attention;
};

TEST_F(MentionTest, OnlyMessagesFromOthersThatNameTheUserAreMarked)
{
    // The mark and the request are separate: a private message asks for the user even when
    // unmarked, and a notice naming the nick is marked without asking. The nick matches in any
    // case ("Me:") but only as a whole word, so "some game" stays plain.
    const MentionCase cases[] = {
        {"channel message naming the nick", ":amy!a@h PRIVMSG #c :Me: look", u"#c", "marked 2", {"#c amy Me: look"}},
        {"channel action naming the nick", ":amy!a@h PRIVMSG #c :\x01" "ACTION waves at me\x01", u"#c", "marked 2",
         {"#c amy waves at me"}},
        {"nick inside a word", ":amy!a@h PRIVMSG #c :some game", u"#c", "plain 1", {}},
        {"own message echoed", ":me!u@h PRIVMSG #c :me again", u"#c", "plain 1", {}},
        {"join line naming the nick", ":zed!z@h JOIN #me", u"#me", "plain 1", {}},
        {"private message", ":bob!b@h PRIVMSG me :hello", u"bob", "plain 1", {"bob bob hello"}},
        {"private message naming the nick", ":bob!b@h PRIVMSG me :hello me", u"bob", "marked 2", {"bob bob hello me"}},
        {"notice naming the nick in the server window", ":bob!b@h NOTICE me :me, see", u"*", "marked 0", {}},
        {"server notice naming the nick", ":irc.test NOTICE me :*** me connected", u"*", "plain 0", {}},
    };
    for (const MentionCase& c : cases) {
        // The rows share one session, so levels carry over. The row with "some game" expects 1 in
        // #c, right after two rows that left 2 there.
        for (const auto& window : session->windows) window->unread = 0;
        hooks.attention.clear();
        Feed({c.line});
        EXPECT_EQ(NewestOf(c.window), c.newest) << c.name;
        EXPECT_EQ(hooks.attention, c.attention) << c.name;
    }
}

TEST_F(MentionTest, TheMarkIsDrawnAndSurvivesAWindowSwitch)
{
    page.SelectWindow(1);
    Feed({":amy!a@h PRIVMSG #c :plain", ":amy!a@h PRIVMSG #c :me?"});
    ASSERT_GE(view.marks.size(), 2u);
    // Only the last two marks are compared, as the view also holds the lines from the joins.
    EXPECT_EQ(std::vector<bool>(view.marks.end() - 2, view.marks.end()), (std::vector<bool>{false, true}));

    // Leaving #c and coming back fills the view anew, so the marks must now come from the stored
    // lines and not from the arrival of a message.
    page.SelectWindow(0);
    page.SelectWindow(1);
    ASSERT_EQ(view.marks.size(), view.shown.size());
    EXPECT_EQ(std::vector<bool>(view.marks.end() - 2, view.marks.end()), (std::vector<bool>{false, true}));
}

TEST_F(MentionTest, HistoryIsMarkedWithoutAskingForTheUser)
{
    HistoryBatch batch{u"#c", {}};
    for (const char* line : {":amy!a@h PRIVMSG #c :earlier, me", ":amy!a@h PRIVMSG #c :earlier still"}) {
        batch.entries.push_back({ParseLine(line), 1'000'000});
    }
    ShowHistory(page, *session, batch);
    const auto window = session->FindWindow(u"#c");
    ASSERT_GE(window->lines.Size(), 2u);
    // Entries are shown in batch order, so the one naming the user sits just before the last.
    const std::size_t last = window->lines.Size() - 1;
    EXPECT_TRUE(window->lines.Marked(last - 1));
    EXPECT_FALSE(window->lines.Marked(last));
    EXPECT_TRUE(hooks.attention.empty());
}

}  // namespace
}  // namespace parlix::engine
