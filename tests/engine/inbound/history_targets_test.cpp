// At connect, the queries that had messages while we were away are opened with their history
// (draft/chathistory TARGETS), within bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ircv3/history_targets.h"
#include "engine/protocol/parse_line.h"
#include "inbound_handler_fixture.h"

namespace parlix::engine {
namespace {

TEST(HistoryTargets, RequestAndReplyLines)
{
    // The arguments are milliseconds since 1970, start first, then the limit; the two times lie
    // 8,380 ms apart, which takes 16:40:51.620 to 16:41:00.000.
    EXPECT_EQ(HistoryTargetsRequest(1319042451620, 1319042460000, 50),
              "CHATHISTORY TARGETS timestamp=2011-10-19T16:40:51.620Z timestamp=2011-10-19T16:41:00.000Z 50");
    // A time is accepted bare or after "timestamp=". A missing time, one that can't be read, or a
    // subcommand other than TARGETS gives no target.
    const struct {
        const char* line;
        std::optional<std::u16string> name;
    } cases[] = {
        {"@batch=t :srv CHATHISTORY TARGETS bob 2011-10-19T16:40:51.620Z", u"bob"},
        {":srv CHATHISTORY TARGETS #c timestamp=2011-10-19T16:40:51.620Z", u"#c"},
        {":srv CHATHISTORY TARGETS bob", std::nullopt},
        {":srv CHATHISTORY TARGETS bob soon", std::nullopt},
        {":srv CHATHISTORY LATEST bob 2011-10-19T16:40:51.620Z", std::nullopt},
    };
    for (const auto& row : cases) {
        const auto target = ParseHistoryTarget(ParseLine(row.line));
        EXPECT_EQ(target ? std::optional(target->name) : std::nullopt, row.name) << row.line;
    }
}

class HistoryTargetsTest : public ::testing::Test, public InboundFixture {
protected:
    HistoryTargetsTest()
    {
        // Capabilities are set directly, without negotiation, and before the welcome, since that
        // is when the session decides what to ask for.
        session->SetCapabilities({"batch", "draft/chathistory"});
        StartRecording();
    }
    static std::string Target(const std::string& name)
    {
        return "@batch=t :srv CHATHISTORY TARGETS " + name + " 2011-10-19T16:40:51.620Z";
    }
};

TEST_F(HistoryTargetsTest, WelcomeAsksAndTheQueriesNamedOpenWithTheirHistory)
{
    Feed({":srv 001 me :Welcome"});
    const auto asked = SentSince();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_TRUE(asked[0].starts_with("CHATHISTORY TARGETS timestamp=")) << asked[0];
    EXPECT_TRUE(asked[0].ends_with(" 50")) << asked[0];
    // Nothing shown yet: the last day.
    const auto from = ParseServerTime(asked[0].substr(30, 24));
    ASSERT_TRUE(from.has_value()) << asked[0];
    // The start may differ from 24 hours ago by up to a minute.
    EXPECT_NEAR(static_cast<double>(NowLineTime() - *from), 24.0 * 3600 * 1000, 60'000.0);

    session->SetCapabilities({"batch", "draft/chathistory", "draft/read-marker"});
    // Recording starts afresh so that the TARGETS request isn't counted among the lines expected
    // below.
    StartRecording();
    // Only bob and carol may open a query. The others are a channel, our own nick, a name of 200
    // characters, and ":x", whose colon makes the rest of the line one parameter and so leaves no
    // time.
    Feed({":srv BATCH +t draft/chathistory-targets", Target("bob"), Target("#parlix"), Target("carol"), Target("me"),
          Target(":x"), Target(std::string(200, 'n')), ":srv BATCH -t"});
    // The selection stays at 0: the queries open without taking it.
    EXPECT_EQ(Model(), "me sel=0 | bob Q | carol Q");
    EXPECT_EQ(SentSince(), (std::vector<std::string>{"CHATHISTORY LATEST bob * 100", "MARKREAD bob",
                                                     "CHATHISTORY LATEST carol * 100", "MARKREAD carol"}));
}

TEST_F(HistoryTargetsTest, OnlyWhatWasAskedForAndNoMore)
{
    Feed({Target("early")});
    EXPECT_EQ(Model(), "me sel=0") << "nothing asked for yet";
    Feed({":srv 001 me :Welcome"});
    std::vector<std::string> flood;
    for (int i = 0; i < 200; ++i) flood.push_back(Target("n" + std::to_string(i)));
    // These replies come outside a batch, so the bound has to hold line by line; 200 names still
    // leave exactly kMaxHistoryTargets windows.
    Feed(flood);
    EXPECT_EQ(session->windows.size(), static_cast<std::size_t>(kMaxHistoryTargets));
}

TEST_F(HistoryTargetsTest, ABouncersOwnConnectionAsksNothing)
{
    // Both history capabilities are present as well, so it is the bouncer capability that keeps
    // the TARGETS request from being sent.
    session->SetCapabilities({"batch", "draft/chathistory", "soju.im/bouncer-networks"});
    Feed({":srv 001 me :Welcome"});
    EXPECT_EQ(SentSince(), std::vector<std::string>{"BOUNCER LISTNETWORKS"});
}

}  // namespace
}  // namespace parlix::engine
