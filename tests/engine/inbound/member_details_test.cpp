// What the server tells about channel members beyond their nicks: hosts, accounts, away states
// and bot marks, from WHOX after our join, extended-join, account-notify, the account and bot
// tags and WHOIS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inbound_handler_fixture.h"

namespace parlix::engine {
namespace {

struct DetailCase {
    const char* name;
    std::vector<std::string> capabilities;
    std::vector<std::string> setup;
    std::vector<std::string> act;
    std::string members;             // #c's members but us: nick, "=account", "@host", "~" away, "^" bot
    std::vector<std::string> sent;   // what the act sent
    std::size_t shownLines;          // display lines the act added
};

void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.name; }

class MemberDetailsTest : public testing::TestWithParam<DetailCase> {
protected:
    std::string Members() const
    {
        const auto channel = f.session->FindChannel(u"#c");
        if (!channel) return "(no #c)";
        std::string text;
        for (const auto& member : channel->nicks) {
            if (member->nick == u"me") continue;
            if (!text.empty()) text += " ";
            text += ToUtf8(member->nick);
            if (!member->account.empty()) text += "=" + ToUtf8(member->account);
            if (!member->host.empty()) text += "@" + ToUtf8(member->host);
            if (member->away) text += "~";
            if (member->bot) text += "^";
        }
        return text;
    }

    InboundFixture f;
};

// Our join and its names list, on a server that offers WHOX and names B its bot mode.
const std::vector<std::string> kJoined = {":srv 005 me WHOX BOT=B :are supported", ":me!u@me.host JOIN #c",
                                          ":srv 353 me = #c :me amy bob", ":srv 366 me #c :End"};

TEST_P(MemberDetailsTest, KeepsWhatTheServerTells)
{
    const DetailCase& row = GetParam();
    f.session->SetCapabilities(row.capabilities);
    f.Feed(row.setup);
    f.StartRecording();
    f.Feed(row.act);
    EXPECT_EQ(Members(), row.members);
    EXPECT_EQ(f.SentSince(), row.sent);
    EXPECT_EQ(f.Shown().size(), row.shownLines) << testing::PrintToString(f.Shown());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MemberDetailsTest,
    testing::Values(
        DetailCase{"WhoxAfterJoin", {"away-notify"}, {},
                   {":srv 005 me WHOX :are supported", ":me!u@me.host JOIN #c", ":srv 353 me = #c :me amy bob",
                    ":srv 366 me #c :End"},
                   "amy bob", {"WHO #c %tcuhnfar,207"}, 3},
        DetailCase{"PlainWhoWithoutWhoxOrAwayNotify", {}, {},
                   {":me!u@me.host JOIN #c", ":srv 353 me = #c :me amy bob", ":srv 366 me #c :End"},
                   "amy bob", {"WHO #c"}, 2},
        DetailCase{"NoWhoWithAwayNotifyButNoWhox", {"away-notify"}, {},
                   {":me!u@me.host JOIN #c", ":srv 353 me = #c :me amy bob", ":srv 366 me #c :End"},
                   "amy bob", {}, 2},
        // The replies fill in quietly: away (G), accounts ("0" is none), hosts, the bot mode.
        DetailCase{"WhoxRepliesFillMembers", {"away-notify"}, kJoined,
                   {":srv 354 me 207 #c a amy.host amy G amyacct :Amy Pond",
                    ":srv 354 me 207 #c b bob.host bob HB@ 0 :Bob", ":srv 315 me #c :End of WHO"},
                   "amy=amyacct@amy.host~ bob@bob.host^", {}, 0},
        DetailCase{"WhoxReplyComesBack", {"away-notify"}, kJoined,
                   {":srv 354 me 207 #c a amy.host amy G amyacct :Amy", ":srv 354 me 207 #c a amy.host amy H amyacct :Amy"},
                   "amy=amyacct@amy.host bob", {}, 0},
        // A WHOX the user asked for in another form is shown, and changes nothing.
        DetailCase{"OtherTokenShown", {"away-notify"}, kJoined, {":srv 354 me 9 #c a amy.host amy G amyacct :Amy"},
                   "amy bob", {}, 1},
        DetailCase{"ShortWhoxShown", {"away-notify"}, kJoined, {":srv 354 me 207 #c a amy.host amy"},
                   "amy bob", {}, 1},
        DetailCase{"AccountNotify", {"account-notify"}, kJoined,
                   {":amy!a@h ACCOUNT amyacct", ":bob!b@h ACCOUNT bobacct", ":bob!b@h ACCOUNT *"},
                   "amy=amyacct bob", {}, 0},
        DetailCase{"ExtendedJoin", {"extended-join", "away-notify"}, kJoined,
                   {":cat!c@cat.host JOIN #c catacct :Cat", ":dan!d@dan.host JOIN #c * :Dan"},
                   "amy bob cat=catacct@cat.host dan@dan.host", {}, 2},
        // With account-tag, a message without the tag is from someone logged in to nothing.
        DetailCase{"AccountTag", {"account-tag", "away-notify"}, kJoined,
                   {"@account=zed :amy!a@amy.host PRIVMSG #c :hi", "@account=bee :bob!b@bob.host PRIVMSG #c :hi",
                    "@time=2024-01-01T00:00:00Z :bob!b@bob.host PRIVMSG #c :logged out"},
                   "amy=zed@amy.host bob@bob.host", {}, 3},
        DetailCase{"AccountTagNotAskedFor", {"away-notify"}, kJoined, {"@account=zed :amy!a@amy.host PRIVMSG #c :hi"},
                   "amy@amy.host bob", {}, 1},
        DetailCase{"BotTag", {"message-tags", "away-notify"}, kJoined,
                   {"@bot :amy!a@amy.host PRIVMSG #c :beep", "@draft/bot :bob!b@bob.host NOTICE #c :boop"},
                   "amy@amy.host^ bob^", {}, 2},
        DetailCase{"WhoisAccount", {"away-notify"}, kJoined, {":srv 330 me amy amyacct :is logged in as"},
                   "amy=amyacct bob", {}, 2}),
    [](const testing::TestParamInfo<DetailCase>& info) { return std::string(info.param.name); });

// A program's messages carry a small marker; a person's do not.
TEST(BotMarkerTest, MarksWhatAProgramSays)
{
    InboundFixture f;
    f.session->SetCapabilities({"message-tags"});
    f.Feed({":me!u@h JOIN #c", "@bot :robo!r@h PRIVMSG #c :beep", "@time=2024-01-01T00:00:00Z :amy!a@h PRIVMSG #c :hi"});
    const std::vector<std::string> shown = f.Shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "#c> <\x02robo\x02> \x03" "14[bot]\x03 beep");
    EXPECT_EQ(shown.back(), "#c> <\x02" "amy\x02> hi");
}

}  // namespace
}  // namespace parlix::engine
