// The notify list on a connection: asked for once registration is complete, in the form the
// server offers, and its replies told in words.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/inbound/notify_list.h"
#include "engine/session/session_list.h"
#include "inbound_handler_fixture.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::engine {
namespace {

struct NotifyCase {
    const char* name;
    std::u16string list;
    std::vector<std::string> lines;  // from the server's 005 on
    std::vector<std::string> sent;
    std::vector<std::string> shown;  // lines added to the server window after the 005
};

void PrintTo(const NotifyCase& c, std::ostream* os) { *os << c.name; }

// The notify list lives in the settings store, outside the fixture, so the constructor keeps the
// old value and the destructor puts it back even when an expectation fails.
class NotifyListTest : public testing::TestWithParam<NotifyCase> {
protected:
    NotifyListTest() : m_before(settings::ReadRootText(settings::keys::kNotifyList)) {}
    ~NotifyListTest() override { settings::WriteRootText(settings::keys::kNotifyList, m_before); }

    InboundFixture f;

private:
    std::u16string m_before;
};

TEST_P(NotifyListTest, WatchesAndTells)
{
    const NotifyCase& row = GetParam();
    settings::WriteRootText(settings::keys::kNotifyList, row.list);
    f.StartRecording();
    f.Feed(row.lines);
    EXPECT_EQ(f.SentSince(), row.sent);
    std::vector<std::string> shown;
    for (const std::string& line : f.Shown()) {
        // Lines with the 005, the 376 or a \x15 layout code are left out to keep the rows short. A
        // 422 is not filtered, which is why the WATCH row expects it among its shown lines.
        if (line.find(" 005 ") == std::string::npos && line.find(" 376 ") == std::string::npos && line.find('\x15') == std::string::npos) {
            shown.push_back(line);
        }
    }
    std::vector<std::string> expected;
    for (const std::string& line : row.shown) expected.push_back(Codes(line));
    EXPECT_EQ(shown, expected);
}

// MONITOR wins where both are offered, and either 376 or 422 sets off the request. A first offline
// is silent: bob's 731 adds no line, while amy's does because a 730 had put her online. With
// neither command, a second 376 does not repeat the notice. With an empty list, even a 730 the
// server sends unasked shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Servers, NotifyListTest,
    testing::Values(
        NotifyCase{"Monitor", u"amy, bob",
                   {":s 005 me MONITOR=100 WATCH=128 :are supported", ":s 376 me :End",
                    ":s 730 me :amy!a@h", ":s 731 me :bob", ":s 731 me :amy"},
                   {"MONITOR + amy,bob"},
                   {"*> {K} ⎈ {B}amy{B} is online", "*> {K} ⎈ {B}amy{B} went offline"}},
        NotifyCase{"WatchWhereNoMonitor", u"amy",
                   {":s 005 me WATCH=128 :are supported", ":s 422 me :MOTD File is missing",
                    ":s 604 me amy a h 0 :is online", ":s 601 me amy a h 0 :logged offline"},
                   {"WATCH +amy"},
                   {"*> :s 422 me :MOTD File is missing",
                    "*> {K} ⎈ {B}amy{B} is online", "*> {K} ⎈ {B}amy{B} went offline"}},
        NotifyCase{"NeitherSaysSoOnce", u"amy",
                   {":s 005 me NICKLEN=30 :are supported", ":s 376 me :End", ":s 376 me :End"},
                   {},
                   {"*> {K} ⎈ This server cannot watch nicks: the notify list is not followed here."}},
        NotifyCase{"EmptyListAsksNothing", u"",
                   {":s 005 me MONITOR=100 :are supported", ":s 376 me :End", ":s 730 me :amy!a@h"}, {}, {}}),
    [](const testing::TestParamInfo<NotifyCase>& info) { return std::string(info.param.name); });

// "+amy" online, "-amy" offline, "?amy" not known, as the page model tells the side bar.
std::vector<std::string> States(const ChatPageModel& page)
{
    std::vector<std::string> states;
    for (const NotifyWatch::Entry& entry : page.NotifyList()) {
        // The outer test asks whether the state is known at all, the inner one what it is. An
        // entry without a reply so far gives "?".
        states.push_back((entry.online ? (*entry.online ? "+" : "-") : "?") + ToUtf8(entry.nick));
    }
    return states;
}

// The nick menu's and the side bar's edits: stored, asked of the server for the difference only
// (nobody kept is told again), announced to the page; a dropped connection knows nobody.
TEST(NotifyListEditTest, EditsAreSavedWatchedAndAnnounced)
{
    const std::u16string previousList = settings::ReadRootText(settings::keys::kNotifyList);
    // Spaces separate nicks here and commas in the rows above; both are read, and an edit writes
    // the list back as "amy, cat".
    settings::WriteRootText(settings::keys::kNotifyList, u"amy bob");
    InboundFixture f;
    // The session is registered by hand here and must be removed again before the fixture goes
    // away at the end of the test.
    AddSession(f.session);
    bool raised = false;
    f.page.SetPropertyChanged([&](std::string_view name) { raised = raised || name == "NotifyList"; });
    // Reading the flag also clears it, so each check covers only what happened since the one
    // before.
    const auto announced = [&] { return std::exchange(raised, false); };
    f.Feed({":s 005 me MONITOR=100 :are supported", ":s 376 me :End", ":s 730 me :amy!a@h"});
    EXPECT_EQ(States(f.page), (std::vector<std::string>{"+amy", "?bob"}));
    EXPECT_TRUE(announced());

    f.StartRecording();
    // Of the four only the first cat is new: AMY is amy in another case, "a,b" holds a separator
    // and cannot be one nick, and the last repeats the first. One addition is enough for true, and
    // the server is sent just "MONITOR + cat".
    EXPECT_TRUE(AddToNotifyList(*f.session, {u"cat", u"AMY", u"a,b", u"cat"}));
    EXPECT_TRUE(announced());
    // False means the list did not change, here because Amy is already on it in another case.
    EXPECT_FALSE(AddToNotifyList(*f.session, {u"Amy"}));
    EXPECT_TRUE(RemoveFromNotifyList(*f.session, u"BOB"));
    EXPECT_TRUE(announced());
    EXPECT_FALSE(RemoveFromNotifyList(*f.session, u"zed"));
    EXPECT_FALSE(announced()) << "nothing changed";
    // Cat goes from unknown to offline and amy is reported online a second time. Neither adds a
    // line, but cat's state still changes for the side bar.
    f.Feed({":s 731 me :cat", ":s 730 me :amy!a@h"});
    EXPECT_EQ(f.SentSince(), (std::vector<std::string>{"MONITOR + cat", "MONITOR - bob"}));
    EXPECT_TRUE(f.Shown().empty()) << "amy, kept, is not told again";
    EXPECT_EQ(settings::ReadRootText(settings::keys::kNotifyList), u"amy, cat");
    EXPECT_EQ(States(f.page), (std::vector<std::string>{"+amy", "-cat"}));
    EXPECT_TRUE(announced()) << "a first offline tells nothing but changes the list";

    // The nicks stay on the list and only their states are forgotten, so amy goes from "+" to "?".
    f.page.ConnectionEnded();
    EXPECT_EQ(States(f.page), (std::vector<std::string>{"?amy", "?cat"}));
    EXPECT_TRUE(announced());

    RemoveSession(f.session.get());
    // This is a plain TEST with no destructor to restore the setting. The checks above are all
    // EXPECT, which carry on after a failure; an ASSERT would return early and leave the edited
    // list in the store.
    settings::WriteRootText(settings::keys::kNotifyList, previousList);
}

}  // namespace
}  // namespace parlix::engine
