// Topic, join dialog, leave, channel list and channel links on a small session.
#include "commands/channel_actions.h"

#include "session_fixture.h"
#include "settings/ui_strings.h"

namespace parlix::commands {
namespace {

using Lines = std::vector<std::string>;
using Strings = std::vector<std::u16string>;

// Counts the dialogs and topic bars the actions ask for and records the property names they
// announce, so the tests need no real UI. Selection 0 is the server window, 1 the channel #a and 2
// a query.
class ChannelActionsTest : public test::SessionFixture {
protected:
    ChannelActionsTest()
    {
        // The name arrives as a view, so it is copied into a string that can be compared later.
        actions.SetPropertyChanged([this](std::string_view name) { changed.emplace_back(name); });
        actions.SetShowDialog([this] { ++dialogsShown; });
        actions.SetOpenTopicBar([this] { ++topicBarsOpened; });
        channel->topic = u"old topic";
    }

    // Puts a member straight into the channel's nick list, with no server line involved.
    void Join(std::u16string nick, bool op)
    {
        auto member = std::make_shared<engine::NICK>();
        member->nick = std::move(nick);
        member->op = op;
        channel->nicks.push_back(member);
    }

    ChannelActions actions{*page};
    std::vector<std::string> changed;
    int dialogsShown = 0;
    int topicBarsOpened = 0;
};

TEST_F(ChannelActionsTest, OperatorGetsTheTopicDialogAndSetsTheTopic)
{
    Join(u"me", true);
    Select(1);
    actions.TopicAction();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(actions.i1(), settings::txt(40));
    EXPECT_EQ(actions.i2(), u"old topic");
    EXPECT_EQ(actions.DialogMode(), ChannelActions::kTopicDialog);
    // The texts are announced before the mode, and the comparison checks this order too.
    EXPECT_EQ(changed, (std::vector<std::string>{"i1", "i2", "DialogMode"}));
    // The topic is cut at the line break: "new topic" is sent and QUIT does not become a line of
    // its own.
    actions.Seti2(u"new topic\r\nQUIT");
    actions.DialogAccept();
    EXPECT_EQ(actions.DialogMode(), ChannelActions::kNoDialog);
    EXPECT_EQ(topicBarsOpened, 1);
    EXPECT_EQ(Sent(), Lines{"TOPIC #a :new topic"});
}

TEST_F(ChannelActionsTest, NonOperatorAsksForTheTopic)
{
    // Another member's operator flag must not count as ours, so this one has it and we do not.
    Join(u"other", true);
    Join(u"ME", false);  // us, in the server's letter case
    Select(1);
    actions.TopicAction();
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(topicBarsOpened, 1);
    // Without operator rights the bare TOPIC line asks for the current topic and sets nothing.
    EXPECT_EQ(Sent(), Lines{"TOPIC #a"});
}

TEST_F(ChannelActionsTest, TopicNeedsAChannelWeAreIn)
{
    Select(1);
    actions.TopicAction();  // not in the nick list
    Join(u"me", true);
    Select(2);
    actions.TopicAction();  // a query
    // Both counters only go up, so a sum of 0 means that neither a dialog nor a bar was opened.
    EXPECT_EQ(dialogsShown + topicBarsOpened, 0);
    EXPECT_EQ(Sent(), Lines{});
}

struct JoinCase {
    const char* name;
    std::u16string typed;
    Lines sent;
};

// GoogleTest calls this to print a parameter, so a failure names the row instead of dumping its
// bytes.
void PrintTo(const JoinCase& row, std::ostream* out) { *out << row.name; }

class JoinDialogTest : public ChannelActionsTest, public testing::WithParamInterface<JoinCase> {};

TEST_P(JoinDialogTest, JoinsWhatWasTyped)
{
    // Entries are trimmed, get a missing "#" and are dropped when empty: "linux" becomes "#linux",
    // "#c++" stays, and the last two vanish.
    session->favoriteChannels = u"linux, #c++,,  ";
    actions.OpenJoinDialog();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(actions.InputSuggestions(), (Strings{u"#linux", u"#c++"}));
    EXPECT_EQ(actions.i1(), settings::txt(28));
    EXPECT_EQ(actions.DialogMode(), ChannelActions::kJoinDialog);
    actions.Seti2(GetParam().typed);
    actions.DialogAccept();
    actions.DialogAccept();  // the mode was reset: a second press does nothing
    EXPECT_EQ(Sent(), GetParam().sent);
    // A join from the dialog leaves no entry in the input history, unlike the channel list
    // request.
    EXPECT_EQ(History(), (std::vector<std::pair<int, std::u16string>>{}));
}

// A line break drops the whole join, where a topic is only cut: "a\rQUIT" sends nothing, not even
// "JOIN #a".
INSTANTIATE_TEST_SUITE_P(Dialog, JoinDialogTest,
                         testing::Values(JoinCase{"WithoutHash", u"test", {"JOIN #test"}},
                                         JoinCase{"WithHash", u"#test", {"JOIN #test"}},
                                         JoinCase{"WithKey", u"#test key", {"JOIN #test key"}},
                                         JoinCase{"Empty", u"", {}},
                                         JoinCase{"LineBreak", u"a\rQUIT", {}}),
                         [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST_F(ChannelActionsTest, ChannelLinkJoinsTheNameAsItStands)
{
    // Names with a line break and the empty name are refused whole, so one line is sent for the
    // four links.
    for (const auto* link : {u"#a\rQUIT", u"#b\nQUIT", u"", u"#ok"}) actions.JoinChannel(link);
    EXPECT_EQ(Sent(), Lines{"JOIN #ok"});
}

TEST_F(ChannelActionsTest, LeavingAQueryClosesItAtOnce)
{
    Select(2);
    actions.Leave();
    // The list holds the channel and the query but not the server window, so one entry is left and
    // the selection falls back to 0.
    EXPECT_EQ(session->windows.size(), 1u);
    EXPECT_EQ(session->selected, 0);
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(ChannelActionsTest, LeavingAChannelOnlyParts)
{
    Select(1);
    actions.Leave();
    // Leaving a channel sends PART but keeps its window open and selected.
    EXPECT_EQ(session->windows.size(), 2u);
    EXPECT_EQ(session->selected, 1);
    Select(0);
    actions.Leave();  // the server window cannot be left
    EXPECT_EQ(Sent(), Lines{"PART #a"});
}

TEST_F(ChannelActionsTest, LeaveNeedsAConnection)
{
    // The connection is kept here and put back at the end. Without it even a query stays open,
    // though closing one sends nothing.
    const auto connection = session->Connection();
    session->SetConnection(nullptr);
    Select(2);
    actions.Leave();
    EXPECT_EQ(session->windows.size(), 2u);
    session->SetConnection(connection);
}

TEST_F(ChannelActionsTest, ChannelListAsksTheServer)
{
    Select(2);
    actions.ChannelList();
    EXPECT_EQ(Sent(), Lines{"LIST"});
    // The request is remembered as if typed, in the window that was selected.
    EXPECT_EQ(query->InputHistory, Strings{u"/LIST"});
}

}  // namespace
}  // namespace parlix::commands
