// Watching the notify list: the lines that ask the server (MONITOR, WATCH), and what its replies
// change, bounded to the nicks watched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ircv3/notify_watch.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {
namespace {

using Kind = NotifyWatch::Kind;

TEST(NotifyWatchTest, AsksInTheServersForm)
{
    struct Row {
        const char* name;
        std::vector<std::u16string> nicks;
        Kind kind;
        std::size_t limit;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"Monitor", {u"amy", u"bob"}, Kind::Monitor, 0, {"MONITOR + amy,bob"}},
        {"Watch", {u"amy", u"bob"}, Kind::Watch, 0, {"WATCH +amy +bob"}},
        {"Neither", {u"amy"}, Kind::None, 0, {}},
        {"ServersLimit", {u"amy", u"bob", u"cat"}, Kind::Monitor, 2, {"MONITOR + amy,bob"}},
        {"SameNickOnceAsTheServerFolds", {u"Amy", u"amy", u"[x]", u"{x}"}, Kind::Monitor, 0, {"MONITOR + Amy,[x]"}},
        // A blank, comma or colon would change the command: such an entry is passed over.
        {"UnusableNicksLeftOut", {u"a b", u"c,d", u":e", u"fay"}, Kind::Watch, 0, {"WATCH +fay"}},
    };
    for (const Row& row : rows) {
        NotifyWatch watch;
        EXPECT_EQ(watch.Start(row.nicks, row.kind, row.limit, CaseMapping::Rfc1459), row.lines) << row.name;
    }
}

TEST(NotifyWatchTest, ManyNicksTakeSeveralLinesAndAreBounded)
{
    std::vector<std::u16string> nicks;
    for (int i = 0; i < 500; ++i) nicks.push_back(u"nick_with_a_long_name_" + ToUtf16(std::to_string(i)));
    NotifyWatch watch;
    const std::vector<std::string> lines = watch.Start(nicks, Kind::Monitor, 0, CaseMapping::Rfc1459);
    EXPECT_EQ(watch.Size(), NotifyWatch::kMaxNicks);
    ASSERT_GT(lines.size(), 1u);
    std::size_t named = 0;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 510u);
        EXPECT_TRUE(line.starts_with("MONITOR + ")) << line;
        named += 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
    }
    EXPECT_EQ(named, NotifyWatch::kMaxNicks);
}

// Each step: a reply, and the changes it makes ("+amy" online, "-amy" offline), or "-" for a
// message that is no notify reply.
TEST(NotifyWatchTest, RepliesTellComingAndGoing)
{
    struct Step {
        const char* line;
        std::vector<std::string> changes;
    };
    const Step steps[] = {
        {":s 730 me :amy!a@h,zed!z@h", {"+amy"}},  // zed is not watched
        {":s 731 me :bob", {}},                    // known offline from the start: nothing to tell
        {":s 730 me :AMY!a@h", {}},                // still online
        {":s 731 me :amy,bob", {"-amy"}},
        {":s 730 me :bob", {"+bob"}},
        {":s 604 me cat c h 0 :is online", {"+cat"}},
        {":s 601 me cat c h 0 :logged offline", {"-cat"}},
        {":s 600 me cat c h 0 :logged online", {"+cat"}},
        {":s 605 me dan * * 0 :is offline", {}},
        {":s 730 me :", {}},
        {":s 601 me", {}},
        {":s 001 me :Welcome", {"-"}},
    };
    NotifyWatch watch;
    watch.Start({u"amy", u"bob", u"cat", u"dan"}, Kind::Monitor, 0, CaseMapping::Rfc1459);
    for (const Step& step : steps) {
        const auto changes = watch.Take(ParseLine(step.line));
        std::vector<std::string> told;
        if (!changes) told.push_back("-");
        for (const auto& change : changes.value_or(std::vector<NotifyWatch::Change>{})) {
            told.push_back((change.online ? "+" : "-") + ToUtf8(change.nick));
        }
        EXPECT_EQ(told, step.changes) << step.line;
    }
}

// A thousand replies naming a thousand nicks change nothing but the watched ones.
TEST(NotifyWatchTest, AFloodOfRepliesIsBoundedToTheWatched)
{
    NotifyWatch watch;
    watch.Start({u"amy"}, Kind::Monitor, 0, CaseMapping::Rfc1459);
    std::size_t changes = 0;
    for (int i = 0; i < 1000; ++i) {
        std::string targets;
        for (int j = 0; j < 40; ++j) targets += (j ? "," : "") + std::string("n") + std::to_string(i * 40 + j) + "!u@h";
        changes += watch.Take(ParseLine(":s 730 me :" + targets + (i % 2 ? ",amy" : "")))->size();
        changes += watch.Take(ParseLine(":s 731 me :" + targets))->size();
    }
    EXPECT_EQ(watch.Size(), 1u);
    EXPECT_EQ(changes, 1u);  // amy came online once
}

// A changed list asks the server only for what changed, and what is known of the nicks kept stays.
TEST(NotifyWatchTest, AChangedListAsksForTheDifferenceAndKeepsWhatIsKnown)
{
    struct Row {
        const char* name;
        Kind kind;
        std::size_t limit;
        std::vector<std::u16string> next;
        std::vector<std::string> lines;
        std::vector<std::string> entries;  // "+nick" online, "-nick" offline, "?nick" not known
    };
    const Row rows[] = {
        {"Monitor", Kind::Monitor, 0, {u"bob", u"dan", u"Amy", u"AMY"},
         {"MONITOR - cat", "MONITOR + dan"}, {"-bob", "?dan", "+Amy"}},
        {"Watch", Kind::Watch, 0, {u"amy", u"eve", u"fay"}, {"WATCH -bob -cat", "WATCH +eve +fay"}, {"+amy", "?eve", "?fay"}},
        {"Unchanged", Kind::Monitor, 0, {u"amy", u"bob", u"cat"}, {}, {"+amy", "-bob", "?cat"}},
        // Under the server's limit the first ones listed are watched; the others are not known.
        {"ServersLimit", Kind::Monitor, 2, {u"dan", u"amy", u"bob"}, {"MONITOR - bob,cat", "MONITOR + dan"}, {"?dan", "+amy", "?bob"}},
        {"Emptied", Kind::Monitor, 0, {}, {"MONITOR - amy,bob,cat"}, {}},
        {"NoLongerOffered", Kind::None, 0, {u"amy"}, {}, {"?amy"}},
    };
    for (const Row& row : rows) {
        NotifyWatch watch;
        watch.Start({u"amy", u"bob", u"cat"}, Kind::Monitor, 0, CaseMapping::Rfc1459);
        watch.Take(ParseLine(":s 730 me :amy!a@h"));
        watch.Take(ParseLine(":s 731 me :bob"));
        EXPECT_EQ(watch.Follow(row.next, row.kind, row.limit), row.lines) << row.name;
        std::vector<std::string> entries;
        for (const NotifyWatch::Entry& entry : watch.Entries(row.next)) {
            entries.push_back((entry.online ? (*entry.online ? "+" : "-") : "?") + ToUtf8(entry.nick));
        }
        EXPECT_EQ(entries, row.entries) << row.name;
        // Amy, kept, is not told again as coming online.
        EXPECT_TRUE(watch.Take(ParseLine(":s 730 me :amy!a@h"))->empty()) << row.name;
    }
}

// Once the connection ended nothing is known of anyone, and nothing is told until watched again.
TEST(NotifyWatchTest, ForgettingLeavesEveryNickUnknown)
{
    NotifyWatch watch;
    watch.Start({u"amy"}, Kind::Monitor, 0, CaseMapping::Rfc1459);
    watch.Take(ParseLine(":s 730 me :amy!a@h"));
    watch.Forget();
    const std::vector<NotifyWatch::Entry> entries = watch.Entries({u"amy"});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].online.has_value());
    EXPECT_TRUE(watch.Take(ParseLine(":s 730 me :amy!a@h"))->empty());
}

}  // namespace
}  // namespace parlix::engine
