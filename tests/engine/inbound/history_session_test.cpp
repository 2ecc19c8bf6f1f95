// The server's history of a channel fetched on join and after a reconnect, against a scripted
// loopback server: shown in order with its times, never twice, and never acted on.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/store/line_time.h"
#include "support/scripted_session.h"
#include "support/stored_lines.h"

namespace parlix::engine {
namespace {

// One string serves as the offer, the expected CAP REQ and the acknowledgement. Register compares
// the request word for word, so a change to the list or its order must match what the client asks
// for.
constexpr const char* kCapabilities = "server-time message-tags batch draft/chathistory";

// Each test plays the server by hand: it sends raw lines, reads the client's answers, and drains
// the dispatcher until the session or the channel window shows the effect. The helpers look the
// window up anew on each call, so they work before the join and after a reconnect.
class HistorySessionTest : public testing::Test, protected test::ScriptedSession {
protected:
    // Connects, enables the history capabilities and registers.
    void Register()
    {
        page->Connect();
        ASSERT_TRUE(server.Accept());
        ASSERT_FALSE(server.WaitForLine("NICK ").empty());
        server.Send(std::string(":s CAP * LS :") + kCapabilities + "\r\n");
        ASSERT_EQ(server.WaitForLine("CAP REQ"), std::string("CAP REQ :") + kCapabilities);
        server.Send(std::string(":s CAP amy ACK :") + kCapabilities + "\r\n");
        ASSERT_EQ(server.WaitForLine("CAP "), "CAP END");
        server.Send(":s 001 amy :Welcome\r\n");
        // The welcome is handled only while the dispatcher is drained, so waiting for registration
        // 2 here lets a test send a JOIN straight after Register returns.
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
    }
    std::shared_ptr<IRCWINDOW> Channel() const { return session->FindWindow(u"#c"); }
    std::vector<std::string> ChannelLines() const
    {
        std::vector<std::string> lines;
        // Until the join has opened the window there is no channel; the list is then empty, and a
        // waiting ChannelShows goes on draining.
        if (const auto channel = Channel()) {
            for (const std::string& line : test::StoredTexts(channel->lines)) lines.emplace_back(line);
        }
        return lines;
    }
    bool ChannelShows(std::size_t count)
    {
        // This waits for at least the given count, so extra lines would pass unnoticed; tests that
        // need an exact number check the size afterwards.
        return dispatcher.DrainUntil([&] { return ChannelLines().size() >= count; });
    }
};

TEST_F(HistorySessionTest, JoinFetchesTheLatestAndAReconnectOnlyWhatWasMissed)
{
    Register();
    server.Send(":amy!ident@h JOIN #c\r\n");
    ASSERT_TRUE(ChannelShows(1));
    EXPECT_EQ(server.WaitForLine("CHATHISTORY LATEST"), "CHATHISTORY LATEST #c * 100");
    // A live message arrives while the fetch is out; the history then has it too.
    server.Send("@time=2024-05-01T10:00:09.000Z;msgid=L1 :bob!u@h PRIVMSG #c :live\r\n"
                ":s BATCH +h1 chathistory #c\r\n"
                "@batch=h1;time=2024-05-01T10:00:02.000Z;msgid=H2 :bob!u@h PRIVMSG #c :two\r\n"
                "@batch=h1;time=2024-05-01T10:00:01.000Z;msgid=H1 :ann!u@h PRIVMSG #c :one\r\n"
                "@batch=h1;time=2024-05-01T10:00:03.000Z;msgid=H3 :bob!u@h PRIVMSG #c :\x01VERSION\x01\r\n"
                "@batch=h1;time=2024-05-01T10:00:04.000Z;msgid=H4 :bob!u@h PRIVMSG #c :\x01" "ACTION waves\x01\r\n"
                "@batch=h1;time=2024-05-01T10:00:09.000Z;msgid=L1 :bob!u@h PRIVMSG #c :live\r\n"
                ":s BATCH -h1\r\n");
    // Five lines are the join, the live message, and H1, H2 and H4 from the batch. H3 adds no
    // line, and neither does the second L1.
    ASSERT_TRUE(ChannelShows(5));
    const std::vector<std::string> lines = ChannelLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("#c"), std::string::npos) << "the join line first";
    // The live message keeps its place by arrival although its time, 10:00:09, is later than that
    // of the history lines below it. Only the batch itself is put in order of time.
    EXPECT_EQ(lines[1], "<\x02" "bob\x02> live");
    EXPECT_EQ(lines[2], "<\x02" "ann\x02> one");
    EXPECT_EQ(lines[3], "<\x02" "bob\x02> two");
    EXPECT_EQ(lines[4], "* \x02" "bob\x02 waves");
    const auto times = test::StoredTimes(Channel()->lines);
    // The stored times are those of the server's tags, not of arrival: index 2 is H1 at 10:00:01
    // and index 4 is H4 at 10:00:04.
    EXPECT_EQ(times[2], *ParseServerTime("2024-05-01T10:00:01Z"));
    EXPECT_EQ(times[4], *ParseServerTime("2024-05-01T10:00:04Z"));

    // The connection drops; the rejoin asks only for what came after the newest message.
    server.CloseClient();
    // The old session thread must be gone before Register calls Connect again.
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page->HasSessionThread(); }));
    Register();
    EXPECT_EQ(server.WaitForLine("JOIN"), "JOIN #c");
    server.Send(":amy!ident@h JOIN #c\r\n");
    // The drop is told, then the join and that it is a rejoin.
    ASSERT_TRUE(ChannelShows(lines.size() + 3));
    // Newest is meant by time, not by place: the last line shown is H4 from 10:00:04, yet the
    // request names L1 from 10:00:09.
    EXPECT_EQ(server.WaitForLine("CHATHISTORY LATEST"), "CHATHISTORY LATEST #c msgid=L1 100");
    server.Send(":s BATCH +h2 chathistory #c\r\n"
                "@batch=h2;time=2024-05-01T10:00:09.000Z;msgid=L1 :bob!u@h PRIVMSG #c :live\r\n"
                "@batch=h2;time=2024-05-01T10:05:00.000Z;msgid=M1 :ann!u@h PRIVMSG #c :missed\r\n"
                ":s BATCH -h2\r\n");
    // The lines from before the drop are still in the window, so back() has a line to read while
    // this waits.
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return ChannelLines().back() == "<\x02" "ann\x02> missed"; }));
    const std::vector<std::string> after = ChannelLines();
    // L1 has now come three times, once live and once in each batch, and must still be shown once.
    EXPECT_EQ(std::count(after.begin(), after.end(), "<\x02" "bob\x02> live"), 1);

    // Nothing in history was answered: the CTCP request there got no reply.
    for (const std::string& sent : server.Lines()) EXPECT_EQ(sent.find("NOTICE"), std::string::npos) << sent;
}

TEST_F(HistorySessionTest, AnAnswerFarLongerThanAskedShowsTheNewestAndSaysHowManyWereLeftOut)
{
    Register();
    server.Send(":amy!ident@h JOIN #c\r\n");
    ASSERT_TRUE(ChannelShows(1));
    EXPECT_EQ(server.WaitForLine("CHATHISTORY LATEST"), "CHATHISTORY LATEST #c * 100");
    // 30,000 messages, oldest first, for a request of 100; more than the batch bound as well.
    constexpr int kSent = 30'000;
    std::string answer = ":s BATCH +big chathistory #c\r\n";
    for (int i = 0; i < kSent; ++i) {
        // Each message gets its own millisecond, so the order by time is never in doubt: message
        // 12,345 is stamped 10:00:12.345 and the last, 29,999, is stamped 10:00:29.999.
        const int second = i / 1000;
        const int milli = i % 1000;
        char time[64];
        std::snprintf(time, sizeof time, "2024-05-01T10:%02d:%02d.%03dZ", second / 60, second % 60, milli);
        answer += std::string("@batch=big;time=") + time + " :bob!u@h PRIVMSG #c :m" + std::to_string(i) + "\r\n";
    }
    answer += ":s BATCH -big\r\n";
    server.Send(answer);
    // The sum is the join line, one line telling of the omission, and the 100 messages that were
    // asked for.
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return ChannelLines().size() >= 1 + 1 + 100; }));
    const std::vector<std::string> lines = ChannelLines();
    ASSERT_EQ(lines.size(), 102u);
    // 30,000 less 100 gives 29,900, which is both the number left out and, as counting starts at
    // 0, the number of the first message kept. The last one shown is m29999.
    EXPECT_NE(lines[1].find(std::to_string(kSent - 100)), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "<\x02" "bob\x02> m" + std::to_string(kSent - 100));
    EXPECT_EQ(lines.back(), "<\x02" "bob\x02> m" + std::to_string(kSent - 1));
}

TEST_F(HistorySessionTest, NoFetchWithoutTheCapabilities)
{
    page->Connect();
    ASSERT_TRUE(server.Accept());
    server.Send(":s CAP * LS :server-time\r\n");
    ASSERT_EQ(server.WaitForLine("CAP REQ"), "CAP REQ :server-time");
    server.Send(":s CAP amy ACK :server-time\r\n:s 001 amy :Welcome\r\n:amy!ident@h JOIN #c\r\n");
    ASSERT_TRUE(ChannelShows(1));
    // The PING serves as a fence: a fetch caused by the join would have gone out before the PONG,
    // so its absence from the lines sent so far means that none was made.
    server.Send("PING :after\r\n");
    ASSERT_FALSE(server.WaitForLine("PONG").empty());
    for (const std::string& sent : server.Lines()) EXPECT_EQ(sent.find("CHATHISTORY"), std::string::npos);
}

}  // namespace
}  // namespace parlix::engine
