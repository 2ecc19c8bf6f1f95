// The outgoing queue on its own: lanes, the pacing seam, finishing and closing, and appends from
// several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/session/outgoing_queue.h"
#include "engine/session/protocol_line.h"
#include "engine/session/token_bucket_pacing.h"

namespace parlix::engine {
namespace {

std::vector<std::string> TakeAll(OutgoingQueue& queue, std::size_t count)
{
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < count && queue.Take(line)) {
        lines.push_back(line);
        queue.Written();
    }
    return lines;
}

TEST(OutgoingQueueTest, PriorityLinesGoFirstAndEachLaneKeepsItsOrder)
{
    OutgoingQueue queue;
    queue.Append("PRIVMSG #a :one");
    queue.Append("PRIVMSG #a :two");
    queue.Append("PONG :x", OutgoingLane::Priority);
    queue.Append("PRIVMSG #a :three\r\nQUIT");
    queue.Append("NICK amy", OutgoingLane::Priority);
    EXPECT_EQ(TakeAll(queue, 5), (std::vector<std::string>{"PONG :x\r\n", "NICK amy\r\n", "PRIVMSG #a :one\r\n",
                                                           "PRIVMSG #a :two\r\n", "PRIVMSG #a :three\r\n"}));
}

TEST(OutgoingQueueTest, LinesLongerThanAServerTakesAreRefused)
{
    OutgoingQueue queue;
    EXPECT_EQ(queue.Append(std::string(kMaxProtocolLineBytes - 2, 'x')), AppendResult::Queued);
    EXPECT_EQ(queue.Append(std::string(kMaxProtocolLineBytes - 1, 'x')), AppendResult::TooLong);
    EXPECT_EQ(queue.Append("NICK " + std::string(10000, 'n'), OutgoingLane::Priority), AppendResult::TooLong);
    EXPECT_EQ(queue.Waiting(), 1u);
}

// Holds every normal line back until released, and records what it was told.
class HoldingPacing : public PacingPolicy {
public:
    explicit HoldingPacing(std::vector<std::size_t>& sent) : m_sent(sent) {}
    Clock::time_point NextAllowed(Clock::time_point now) override { return now + std::chrono::hours(1); }
    void Sent(Clock::time_point, std::size_t bytes) override { m_sent.push_back(bytes); }

private:
    std::vector<std::size_t>& m_sent;
};

TEST(OutgoingQueueTest, PacingHoldsNormalLinesButNeitherPriorityLinesNorTheFinalOnes)
{
    std::vector<std::size_t> paced;  // written by the taking thread only
    OutgoingQueue queue(std::make_unique<HoldingPacing>(paced));
    queue.Append("PRIVMSG #a :held");
    queue.Append("PONG :now", OutgoingLane::Priority);
    EXPECT_EQ(TakeAll(queue, 1), std::vector<std::string>{"PONG :now\r\n"});

    // The taker now waits for pacing; finishing releases everything behind it at once.
    auto rest = std::async(std::launch::async, [&] { return TakeAll(queue, 2); });
    EXPECT_EQ(queue.Finish("QUIT"), AppendResult::Queued);
    EXPECT_EQ(rest.get(), (std::vector<std::string>{"PRIVMSG #a :held\r\n", "QUIT\r\n"}));
    EXPECT_EQ(paced, (std::vector<std::size_t>{18, 6}));
    EXPECT_EQ(queue.Append("PRIVMSG #a :too late"), AppendResult::Closed);
}

// The lines a writer may take at `now` under the fake clock, without waiting.
std::vector<std::string> DueAt(OutgoingQueue& queue, OutgoingQueue::Clock::time_point now)
{
    std::vector<std::string> lines;
    std::string line;
    while (queue.TryTake(line, now)) {
        lines.push_back(line);
        queue.Written();
    }
    return lines;
}

TEST(OutgoingQueueTest, TokenBucketLetsABurstGoThenOneLinePerIntervalAndPongsNeverWait)
{
    using namespace std::chrono_literals;
    const OutgoingQueue::Clock::time_point t0{1h};
    OutgoingQueue queue(std::make_unique<TokenBucketPacing>(3, 2000ms));
    for (int i = 1; i <= 6; ++i) queue.Append("PRIVMSG #a :" + std::to_string(i));

    EXPECT_EQ(DueAt(queue, t0), (std::vector<std::string>{"PRIVMSG #a :1\r\n", "PRIVMSG #a :2\r\n",
                                                         "PRIVMSG #a :3\r\n"}));
    queue.Append("PONG :srv", OutgoingLane::Priority);
    EXPECT_EQ(DueAt(queue, t0 + 1999ms), std::vector<std::string>{"PONG :srv\r\n"});
    EXPECT_EQ(DueAt(queue, t0 + 2000ms), std::vector<std::string>{"PRIVMSG #a :4\r\n"});
    EXPECT_EQ(DueAt(queue, t0 + 3999ms), std::vector<std::string>{});
    EXPECT_EQ(DueAt(queue, t0 + 4000ms), std::vector<std::string>{"PRIVMSG #a :5\r\n"});

    // Finish lets what waits and the QUIT out at once.
    EXPECT_EQ(queue.Finish("QUIT"), AppendResult::Queued);
    EXPECT_EQ(DueAt(queue, t0 + 4001ms), (std::vector<std::string>{"PRIVMSG #a :6\r\n", "QUIT\r\n"}));
}

TEST(OutgoingQueueTest, QuietTimeRefillsTheBurstButNoMore)
{
    using namespace std::chrono_literals;
    const OutgoingQueue::Clock::time_point t0{1h};
    OutgoingQueue queue(std::make_unique<TokenBucketPacing>(2, 1000ms));
    for (int i = 0; i < 3; ++i) queue.Append("PRIVMSG #a :early");
    EXPECT_EQ(DueAt(queue, t0).size(), 2u);
    EXPECT_EQ(DueAt(queue, t0 + 1000ms).size(), 1u);
    // A long pause gives back the burst of two, not one line per interval that passed.
    for (int i = 0; i < 4; ++i) queue.Append("PRIVMSG #a :late");
    EXPECT_EQ(DueAt(queue, t0 + 1h).size(), 2u);
    EXPECT_EQ(DueAt(queue, t0 + 1h + 999ms).size(), 0u);
    EXPECT_EQ(DueAt(queue, t0 + 1h + 1000ms).size(), 1u);
}

// What scripts and the chatbot send waits behind what the user types, and both are paced.
TEST(OutgoingQueueTest, ScriptLinesGoOutOnlyWhileNoNormalLineWaits)
{
    using namespace std::chrono_literals;
    const OutgoingQueue::Clock::time_point t0{1h};
    OutgoingQueue queue(std::make_unique<TokenBucketPacing>(1, 2000ms));
    for (int i = 1; i <= 3; ++i) queue.Append("PRIVMSG #a :script " + std::to_string(i), OutgoingLane::Script, 7);
    EXPECT_EQ(DueAt(queue, t0), std::vector<std::string>{"PRIVMSG #a :script 1\r\n"});
    queue.Append("PRIVMSG #a :typed");
    queue.Append("PONG :x", OutgoingLane::Priority);
    EXPECT_EQ(DueAt(queue, t0 + 1ms), std::vector<std::string>{"PONG :x\r\n"});
    EXPECT_EQ(DueAt(queue, t0 + 2000ms), std::vector<std::string>{"PRIVMSG #a :typed\r\n"});
    EXPECT_EQ(DueAt(queue, t0 + 4000ms), std::vector<std::string>{"PRIVMSG #a :script 2\r\n"});
    EXPECT_EQ(queue.Waiting(), 1u);
}

// However many script lines wait, they leave the bucket's last line for a typed line or an
// automatic reply, which then goes out at once instead of an interval later.
TEST(OutgoingQueueTest, ScriptLinesLeaveTheLastLineOfTheBurstForTheUser)
{
    using namespace std::chrono_literals;
    const OutgoingQueue::Clock::time_point t0{1h};
    OutgoingQueue queue(std::make_unique<TokenBucketPacing>(3, 2000ms));
    for (int i = 1; i <= 10; ++i) queue.Append("PRIVMSG #a :script " + std::to_string(i), OutgoingLane::Script, 7);
    EXPECT_EQ(DueAt(queue, t0).size(), 2u);
    EXPECT_EQ(DueAt(queue, t0 + 1999ms).size(), 0u);
    queue.Append("NOTICE bob :\x01VERSION Parlix\x01");
    EXPECT_EQ(DueAt(queue, t0 + 1999ms), std::vector<std::string>{"NOTICE bob :\x01VERSION Parlix\x01\r\n"});
    // Scripts go on at the steady pace once a line is back in the bucket, and keep it spare again.
    EXPECT_EQ(DueAt(queue, t0 + 3999ms).size(), 0u);
    EXPECT_EQ(DueAt(queue, t0 + 4000ms), std::vector<std::string>{"PRIVMSG #a :script 3\r\n"});
    EXPECT_EQ(DueAt(queue, t0 + 5999ms).size(), 0u);
}

// A stopped script or chatbot takes back what it still has waiting, and ending the
// connection takes back every script line; the user's lines stay.
TEST(OutgoingQueueTest, ScriptLinesAreDroppedByOwnerAndWhenTheConnectionEnds)
{
    OutgoingQueue queue(std::make_unique<TokenBucketPacing>(1, std::chrono::hours(1)));
    queue.Append("PRIVMSG #a :typed 1");
    queue.Append("PRIVMSG bob :answer", OutgoingLane::Script, 1);
    for (LineOwner owner : {2, 3, 9}) queue.Append("PRIVMSG #a :run " + std::to_string(owner), OutgoingLane::Script, owner);
    EXPECT_EQ(queue.WaitingScriptLines(1, 1), 1u);
    EXPECT_EQ(queue.WaitingScriptLines(2, 9), 3u);
    EXPECT_EQ(queue.DropScriptLines(2, 3), 2u);
    EXPECT_EQ(queue.DropScriptLines(4, 8), 0u);
    EXPECT_EQ(queue.WaitingScriptLines(2, 9), 1u);
    EXPECT_EQ(queue.Waiting(), 3u);
    queue.Append("PRIVMSG #a :typed 2");
    EXPECT_EQ(queue.Finish("QUIT"), AppendResult::Queued);
    EXPECT_EQ(queue.Append("PRIVMSG #a :late", OutgoingLane::Script, 2), AppendResult::Closed);
    EXPECT_EQ(TakeAll(queue, 3), (std::vector<std::string>{"PRIVMSG #a :typed 1\r\n", "PRIVMSG #a :typed 2\r\n",
                                                           "QUIT\r\n"}));
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST(OutgoingQueueTest, BacklogObserverHearsOnlyTheCrossingAndQuitIsNoticed)
{
    OutgoingQueue queue(std::make_unique<TokenBucketPacing>(1, std::chrono::milliseconds(1000)));
    int told = 0;
    queue.SetBacklogObserver(2, [&] { ++told; });
    for (int i = 0; i < 5; ++i) queue.Append("PRIVMSG #a :x");
    queue.Append("PONG :x", OutgoingLane::Priority);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(queue.QuitQueued());
    queue.Append("quit :bye");
    EXPECT_TRUE(queue.QuitQueued());
}

TEST(OutgoingQueueTest, CloseDropsWhatWaitsAndWakesTheWriter)
{
    OutgoingQueue queue;
    auto waitingWriter = std::async(std::launch::async, [&] {
        std::string taken;
        return queue.Take(taken) ? taken : "";
    });
    queue.Append("PRIVMSG #a :first");
    EXPECT_EQ(waitingWriter.get(), "PRIVMSG #a :first\r\n");
    queue.Written();

    queue.Append("PRIVMSG #a :dropped");
    // No writer is attached, so nothing could be written: no waiting.
    EXPECT_FALSE(queue.WaitUntilWritten(std::chrono::hours(1)));
    auto closedWriter = std::async(std::launch::async, [&] {
        std::string taken;
        return queue.Take(taken) && queue.Take(taken);
    });
    queue.Close();
    EXPECT_FALSE(closedWriter.get());
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_EQ(queue.Append("PRIVMSG #a :after"), AppendResult::Closed);
}

TEST(OutgoingQueueTest, LinesFromManyThreadsStayWholeAndInTheirOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    OutgoingQueue queue;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) queue.Append("PRIVMSG #t" + std::to_string(t) + " :" + std::to_string(i));
        });
    }
    const auto lines = TakeAll(queue, kThreads * kLines);
    for (auto& sender : senders) sender.join();

    std::map<std::string, int> next;
    for (const std::string& line : lines) {
        const auto colon = line.find(" :");
        ASSERT_NE(colon, std::string::npos) << line;
        ASSERT_TRUE(line.ends_with("\r\n")) << line;
        const std::string target = line.substr(8, colon - 8);
        ASSERT_EQ(line.substr(colon + 2, line.size() - colon - 4), std::to_string(next[target]++)) << line;
    }
    EXPECT_EQ(next.size(), static_cast<std::size_t>(kThreads));
}

// Scripts on session threads queue while the UI thread drops a stopped script's lines and the
// writer takes lines: every line taken is whole, and what is left can still be dropped.
TEST(OutgoingQueueTest, ScriptLinesFromThreadsWhileAnOwnerIsDropped)
{
    constexpr int kLines = 2000;
    OutgoingQueue queue;
    std::atomic<int> running{2};
    std::vector<std::thread> threads;
    for (LineOwner owner : {2, 3}) {
        threads.emplace_back([&, owner] {
            for (int i = 0; i < kLines; ++i) queue.Append("PRIVMSG #s :" + std::to_string(owner), OutgoingLane::Script, owner);
            --running;
        });
    }
    threads.emplace_back([&] {
        while (running > 0) queue.DropScriptLines(3, 3);
    });
    std::size_t taken = 0;
    std::string line;
    while (running > 0 || taken < 100) {
        if (!queue.TryTake(line, OutgoingQueue::Clock::now())) continue;
        EXPECT_TRUE(line == "PRIVMSG #s :2\r\n" || line == "PRIVMSG #s :3\r\n") << line;
        queue.Written();
        ++taken;
    }
    for (auto& thread : threads) thread.join();
    const std::size_t left = queue.Waiting();
    EXPECT_EQ(queue.DropScriptLines(2, 3), left);
    EXPECT_EQ(queue.Waiting(), 0u);
}

}  // namespace
}  // namespace parlix::engine
