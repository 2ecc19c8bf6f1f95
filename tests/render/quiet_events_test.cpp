// Event lines read from the engine's formats, and a run of them said in one line.
#include "render/quiet_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::render {
namespace {

std::string Join(const std::string& nick)
{
    return "\x02\x03" "12 \xE2\x86\x92 " + nick + "\x02 has joined #c";
}
std::string Leave(const std::string& nick)
{
    return "\x02\x03" "12 \xE2\x86\x90 " + nick + "\x02 has left #c";
}
std::string Rename(const std::string& from, const std::string& to)
{
    return "\x02\x03" "12 \xE2\x8E\x88 " + from + "\x02 is now known as \x02" + to + "\x02";
}

TEST(ReadEventLine, TellsTheKindsApart)
{
    struct Case {
        const char* name;
        std::string line;
        EventKind kind;
        std::string nick;
        std::string newNick;
    } cases[] = {
        {"join", Join("alice"), EventKind::Join, "alice", ""},
        {"leave", Leave("bob"), EventKind::Leave, "bob", ""},
        {"quit_with_the_nick_bold_after_the_marker", "\x03" "12 \xE2\x86\x90 \x02" "erin\x02 (e@host) has quit (bye)",
         EventKind::Leave, "erin", ""},
        {"topic_note_is_no_event", "\x03" "12 \xE2\x8E\x88 \x02" "ada\x02 set the topic", EventKind::None, "", ""},
        {"nick_change", Rename("dave", "dan"), EventKind::NickChange, "dave", "dan"},
        {"nick_change_with_crlf", Rename("dave", "dan") + "\r\n", EventKind::NickChange, "dave", "dan"},
        {"message", "<\x02" "alice\x02> \xE2\x86\x92 hi", EventKind::None, "", ""},
        {"mode_line", "\x02\x03" "12 \xE2\x8C\x98 op\x02 MODE #c +o x", EventKind::None, "", ""},
        {"arrow_typed_by_a_peer", " \xE2\x86\x92 x\x02", EventKind::None, "", ""},
        {"empty", "", EventKind::None, "", ""},
    };
    for (const Case& c : cases) {
        const EventLine event = ReadEventLine(c.line);
        EXPECT_EQ(event.kind, c.kind) << c.name;
        EXPECT_EQ(event.nick, c.nick) << c.name;
        EXPECT_EQ(event.newNick, c.newNick) << c.name;
    }
}

TEST(SpeakerOf, FindsTheNickOfEachMessageForm)
{
    EXPECT_EQ(SpeakerOf("<\x02" "alice\x02> hi"), "alice");
    EXPECT_EQ(SpeakerOf("\x02<me>\x02 hi"), "me");
    EXPECT_EQ(SpeakerOf("* \x02" "bob\x02 waves"), "bob");
    EXPECT_EQ(SpeakerOf(Join("carol")), "");
    EXPECT_EQ(SpeakerOf("<alice> plain"), "");
}

TEST(CondensedLine, SaysARunInOneLine)
{
    const CondenseWords words{u"joined", u"left", u"is now"};
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::u16string expected;
    } cases[] = {
        {"joins_leaves_and_a_rename",
         {Join("alice"), Join("bob"), Leave("carol"), Rename("dave", "dan")},
         u"alice, bob joined \u00B7 carol left \u00B7 dave is now dan"},
        {"kinds_in_the_order_they_first_came", {Leave("x"), Join("y"), Leave("z")}, u"x, z left \u00B7 y joined"},
        {"a_nick_named_once_per_kind", {Join("a"), Leave("a"), Join("a")}, u"a joined \u00B7 a left"},
        {"two_renames", {Rename("a", "b"), Rename("c", "d")}, u"a is now b, c is now d"},
    };
    for (const Case& c : cases) {
        std::vector<EventLine> run;
        for (const std::string& line : c.lines) run.push_back(ReadEventLine(line));
        EXPECT_EQ(CondensedLine(run, words), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace parlix::render
