// The nick list's context menu: capturing the selection and the lines each action sends.
#include "commands/nick_list_actions.h"

#include "engine/model/list_item.h"
#include "session_fixture.h"
#include "settings/settings_store.h"

namespace parlix::commands {
namespace {

using Lines = std::vector<std::string>;

// A row as the nick list holds it: name1 is the shown text with its flag prefixes, name2 the bare
// nick, name3 the address as nick!user@host. An unknown address leaves both parts blank, as in
// "bob!@".
engine::ListItem Item(std::u16string name1, std::u16string name2, std::u16string name3)
{
    engine::ListItem item;
    item.Name1 = std::move(name1);
    item.Name2 = std::move(name2);
    item.Name3 = std::move(name3);
    return item;
}

// The flags are positional, in the order op, voice, owner, halfop, so a call that sets only halfop
// must pass the three before it.
engine::NICK Nick(std::u16string nick, std::u16string user, std::u16string host, bool op = false,
                  bool voice = false, bool owner = false, bool halfop = false)
{
    return {std::move(nick), std::move(user), std::move(host), op, voice, owner, halfop};
}

// One selection and the nicks it must yield, in order. An empty captured list also means that
// CaptureSelection must return false.
struct CaptureCase {
    const char* name;
    std::vector<engine::ListItem> items;
    std::vector<engine::NICK> captured;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CaptureCase& row, std::ostream* out) { *out << row.name; }

class CaptureSelectionTest : public test::SessionFixture, public testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureSelectionTest, TakesNickAddressAndFlags)
{
    NickListActions actions(*page);
    EXPECT_EQ(actions.CaptureSelection(GetParam().items), !GetParam().captured.empty());
    EXPECT_EQ(actions.SelectedNicks(), GetParam().captured);
}

// Flags come from the prefix of the shown text and user and host from the address: "+.carl" with
// "carl!c@h" gives voice and owner, user "c", host "h". A nick holding a carriage return is
// dropped because that character would end the IRC line and let "QUIT" start another.
INSTANTIATE_TEST_SUITE_P(
    Selections, CaptureSelectionTest,
    testing::Values(
        CaptureCase{"NothingSelectedOpensNoMenu", {}, {}},
        CaptureCase{"FullAddress", {Item(u"amy", u"amy", u"amy!a@host.example")}, {Nick(u"amy", u"a", u"host.example")}},
        CaptureCase{"UnknownAddress", {Item(u"bob", u"bob", u"bob!@")}, {Nick(u"bob", u"", u"")}},
        CaptureCase{"AllFlagsFromPrefix", {Item(u"@+.%zed", u"zed", u"zed!z@h")},
                    {Nick(u"zed", u"z", u"h", true, true, true, true)}},
        CaptureCase{"VoiceAndOwner", {Item(u"+.carl", u"carl", u"carl!c@h")},
                    {Nick(u"carl", u"c", u"h", false, true, true, false)}},
        CaptureCase{"SelectionOrderKept", {Item(u"b", u"b", u"b!@"), Item(u"a", u"a", u"a!@")},
                    {Nick(u"b", u"", u""), Nick(u"a", u"", u"")}},
        CaptureCase{"ItemWithoutNickSkipped", {Item(u"", u"", u"!@"), Item(u"a", u"a", u"a!@")}, {Nick(u"a", u"", u"")}},
        CaptureCase{"LineBreakInNickSkipped", {Item(u"x\rQUIT", u"x\rQUIT", u"x\rQUIT!@")}, {}}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

class NickListActionsTest : public test::SessionFixture {
protected:
    // ASSERT_TRUE needs a function returning void, and its failure leaves just this helper, not
    // the calling test.
    void Capture(std::vector<engine::ListItem> items) { ASSERT_TRUE(actions.CaptureSelection(items)); }

    // Built after the SessionFixture base, so page already exists here.
    NickListActions actions{*page};
};

TEST_F(NickListActionsTest, KickingTwoNicksUsesOneReason)
{
    settings::WriteRootText("KickReason", u"spam");
    Select(1);
    Capture({Item(u"@amy", u"amy", u"amy!a@h1"), Item(u"bob", u"bob", u"bob!b@h2")});
    actions.Kick();
    // The reason is read at each Kick: the captured selection stays, and an empty setting falls
    // back to "Get lost!".
    settings::WriteRootText("KickReason", u"");
    actions.Kick();
    EXPECT_EQ(Sent(), (Lines{"KICK #a amy :spam", "KICK #a bob :spam", "KICK #a amy :Get lost!",
                             "KICK #a bob :Get lost!"}));
    // Each KICK line enters the channel's input history: two nicks times two kicks.
    EXPECT_EQ(channel->InputHistory.size(), 4u);
}

TEST_F(NickListActionsTest, BanWithUnknownHostBansTheNickNotEveryoneThenKicks)
{
    Select(1);
    Capture({Item(u"bob", u"bob", u"bob!@"), Item(u"amy", u"amy", u"amy!a@h1")});
    actions.Ban();
    // Without a host the mask falls back to the nick, bob!*@*, since a host mask built from
    // nothing would not single bob out. Both bans go out before the first kick, so nobody kicked
    // can rejoin ahead of the ban.
    EXPECT_EQ(Sent(), (Lines{"MODE #a +b bob!*@*", "MODE #a +b *!*@h1", "KICK #a bob :Get lost!",
                             "KICK #a amy :Get lost!"}));
}

// The action is a member pointer, so one test body serves every menu entry.
struct ModeCase {
    const char* name;
    void (NickListActions::*action)();
    std::string line;
};

void PrintTo(const ModeCase& row, std::ostream* out) { *out << row.name; }

class ModeActionTest : public NickListActionsTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModeActionTest, OnlyInAChannel)
{
    Capture({Item(u"amy", u"amy", u"amy!a@h")});
    // The server window, bob's query and an index that has no window.
    for (int selected : {0, 2, 9}) {
        Select(selected);
        (actions.*GetParam().action)();
    }
    Select(1);
    (actions.*GetParam().action)();
    // Sent() is read once, after all four calls, so a single line proves that the first three sent
    // nothing.
    EXPECT_EQ(Sent(), Lines{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeActionTest,
    testing::Values(ModeCase{"Op", &NickListActions::Op, "MODE #a +o amy"},
                    ModeCase{"Deop", &NickListActions::Deop, "MODE #a -o amy"},
                    ModeCase{"Voice", &NickListActions::Voice, "MODE #a +v amy"},
                    ModeCase{"Devoice", &NickListActions::Devoice, "MODE #a -v amy"},
                    ModeCase{"Halfop", &NickListActions::Halfop, "MODE #a +h amy"},
                    ModeCase{"Dehalfop", &NickListActions::Dehalfop, "MODE #a -h amy"},
                    ModeCase{"Owner", &NickListActions::Owner, "MODE #a +q amy"},
                    ModeCase{"Deowner", &NickListActions::Deowner, "MODE #a -q amy"},
                    ModeCase{"Kick", &NickListActions::Kick, "KICK #a amy :Get lost!"}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(NickListActionsTest, WhoisAndCtcpWorkInAnyWindow)
{
    Capture({Item(u"amy", u"amy", u"amy!a@h")});
    Select(0);
    actions.Whois();
    Select(2);
    actions.CtcpVersion();
    actions.CtcpTime();
    EXPECT_EQ(Sent(), (Lines{"WHOIS amy", "PRIVMSG amy :\x01VERSION\x01", "PRIVMSG amy :\x01TIME\x01"}));
    // Both requests go to amy but are echoed in bob's query, the window selected at the time.
    EXPECT_EQ(query->lines.Size(), 2u);  // the echoes of the two requests
}

TEST_F(NickListActionsTest, ScriptEntryRunsOncePerNick)
{
    const auto scripts = test::InstallScripts({{u"greet", {2, u"var x;"}}});
    Capture({Item(u"amy", u"amy", u"amy!@"), Item(u"bob", u"bob", u"bob!@")});
    EXPECT_EQ(actions.ScriptMenu(), std::vector<std::u16string>{u"greet"});
    actions.RunScriptOnNicks(u"greet");
    // The menu shows the bare name, while the script gets the command word with its slash first,
    // then one nick per run.
    EXPECT_EQ(scripts->runs, (std::vector<test::FakeScripts::Run>{{2, {u"/greet", u"amy"}}, {2, {u"/greet", u"bob"}}}));
}

TEST_F(NickListActionsTest, PrivateMessageAndDoubleClickOpenQueries)
{
    Capture({Item(u"Bob", u"Bob", u"Bob!@"), Item(u"Bobby", u"Bobby", u"Bobby!@")});
    actions.PrivateMessage();
    ASSERT_EQ(session->windows.size(), 3u);  // "bob" existed (the same nick as "Bob"), "Bobby" is new
    EXPECT_EQ(session->windows.back()->name, u"Bobby");
    actions.OpenPrivate(Item(u"bob", u"bob", u"bob!@"));
    // Opening a nick that already has a query selects that window, here the second, and adds none.
    EXPECT_EQ(session->selected, 2);
    actions.OpenPrivate(Item(u"", u"", u"!@"));
    // A row without a nick opens nothing.
    EXPECT_EQ(session->windows.size(), 3u);
    EXPECT_EQ(Sent(), Lines{});
}

}  // namespace
}  // namespace parlix::commands
