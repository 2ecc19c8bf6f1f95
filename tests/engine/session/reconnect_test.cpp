// Automatic reconnection of a page against a scripted loopback server: the countdown, Stop, the
// rejoin of open channels, the endings that must not reconnect, and the send backlog.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "support/scripted_session.h"

namespace parlix::engine {
namespace {

using namespace std::chrono_literals;

// Runs a page and its session against a loopback server while the test plays the part of time. A
// drop, seen once the session thread has gone, starts a countdown; the test moves the clock and
// calls Tick, which updates the count or connects again. Work queued for the UI thread is run by
// draining the dispatcher, so the helpers wait on page or session state before a test looks at
// results.
class ReconnectTest : public testing::Test, protected test::ScriptedSession {
protected:
    void SetUp() override
    {
        session->reconnectOnDrop = true;
        page->SetPropertyChanged([this](std::string_view name) { raised.emplace_back(name); });
        page->SetTicker([this](bool running) { ticking = running; });
        // No jitter, and a clock the test moves: the waits are exact and nothing sleeps.
        page->SetReconnectTiming({.first = 8s, .longest = 300s, .jitter = 0.0, .steady = 60s}, [this] { return now; });
    }
    // The page calls back into this fixture's members, which go before the page otherwise would.
    void TearDown() override { page.reset(); }

    void ConnectAndRegister()
    {
        page->Connect();
        ASSERT_TRUE(server.Accept());
        server.Welcome();
        // Reaching the server is not enough: the welcome must be applied on this side before a
        // test sends or drops.
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
    }

    void Drop()
    {
        server.CloseClient();
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page->HasSessionThread(); }));
    }

    bool Raised(std::string_view name) const { return std::find(raised.begin(), raised.end(), name) != raised.end(); }

    std::chrono::steady_clock::time_point now{1h};
    bool ticking = false;
    std::vector<std::string> raised;
};

TEST_F(ReconnectTest, ADropCountsDownThenReconnectsAndJoinsTheOpenChannelsAgain)
{
    ConnectAndRegister();
    // Keys pair with channels by position, so sesame belongs to #a and #b has none; the rejoin
    // below must keep that.
    SendProtocolLine(*session, "JOIN #a,#b sesame");
    server.Send(":amy!ident@host JOIN #a\r\n:amy!ident@host JOIN #b\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->windows.size() == 2; }));
    Drop();

    EXPECT_EQ(page->ReconnectCountdown(), 8);
    EXPECT_TRUE(ticking);
    // 8 s less 5.5 s leaves 2.5 s, which the countdown rounds up to 3.
    now += 5500ms;
    raised.clear();
    page->Tick();
    EXPECT_EQ(page->ReconnectCountdown(), 3);
    EXPECT_TRUE(Raised("ReconnectCountdown"));
    EXPECT_FALSE(page->HasSessionThread());

    // Together with the 5.5 s this reaches 8 s exactly, and the Tick at that moment connects.
    now += 2500ms;
    page->Tick();
    EXPECT_EQ(page->ReconnectCountdown(), 0);
    EXPECT_FALSE(ticking);
    ASSERT_TRUE(server.Accept());
    server.Welcome();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
    EXPECT_EQ(server.WaitForLine("JOIN #a"), "JOIN #a sesame");
    EXPECT_EQ(server.WaitForLine("JOIN #b"), "JOIN #b");
}

TEST_F(ReconnectTest, WaitsDoubleWhileAttemptsFailAndStopCancels)
{
    ConnectAndRegister();
    Drop();
    now += 8s;
    page->Tick();
    ASSERT_TRUE(server.Accept());
    Drop();  // the attempt ends before registering
    // Without a registration in between, the series goes on from 8 s to 16 s.
    EXPECT_EQ(page->ReconnectCountdown(), 16);

    page->StopReconnect();
    EXPECT_EQ(page->ReconnectCountdown(), 0);
    EXPECT_FALSE(ticking);
    // Far beyond the 16 s wait, so a countdown that was still alive would connect on this Tick.
    now += 1h;
    page->Tick();
    EXPECT_FALSE(page->HasSessionThread());
}

TEST_F(ReconnectTest, AManualReconnectCancelsTheCountdown)
{
    ConnectAndRegister();
    Drop();
    ASSERT_GT(page->ReconnectCountdown(), 0);
    ConnectAndRegister();
    EXPECT_EQ(page->ReconnectCountdown(), 0);
    EXPECT_FALSE(ticking);
}

TEST_F(ReconnectTest, EndingsTheUserAskedForOrDidNotOptInto)
{
    struct Case {
        const char* name;
        bool optedIn;
        const char* sentBeforeTheEnd;
    };
    for (const Case& c : {Case{"QuitTyped", true, "QUIT :bye"}, Case{"OptionOff", false, ""}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one page and session, so the option is set anew before each connection.
        session->reconnectOnDrop = c.optedIn;
        ConnectAndRegister();
        if (*c.sentBeforeTheEnd) SendProtocolLine(*session, c.sentBeforeTheEnd);
        Drop();
        EXPECT_EQ(page->ReconnectCountdown(), 0);
        EXPECT_FALSE(ticking);
    }
}

TEST_F(ReconnectTest, DisconnectNeverReconnects)
{
    ConnectAndRegister();
    page->CloseSession();
    dispatcher.Drain();
    now += 1h;
    page->Tick();
    EXPECT_EQ(page->ReconnectCountdown(), 0);
    EXPECT_FALSE(page->HasSessionThread());
}

TEST_F(ReconnectTest, TheBacklogIsShownWhileMoreThanTheBurstWaitsAndHiddenWhenDropped)
{
    // With reconnecting off, no countdown can keep the ticker running, so ticking follows the
    // backlog alone.
    session->reconnectOnDrop = false;
    page->SetSendPace({.burst = 2, .interval = 1h});
    ConnectAndRegister();
    for (int i = 0; i < 6; ++i) SendProtocolLine(*session, "PRIVMSG #a :" + std::to_string(i));
    server.WaitForLine("PRIVMSG #a :1");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return page->WaitingLines() == 4; }));
    dispatcher.Drain();
    EXPECT_TRUE(Raised("WaitingLines"));
    EXPECT_TRUE(ticking);

    // Cleared so that the notice checked below can only come from the drop.
    raised.clear();
    Drop();
    EXPECT_EQ(page->WaitingLines(), 0u);
    EXPECT_TRUE(Raised("WaitingLines"));
    EXPECT_FALSE(ticking);
}

}  // namespace
}  // namespace parlix::engine
