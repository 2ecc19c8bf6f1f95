// Which messages of a nick get an answer: the answers of a minute, and a program echoing ours.
#include "ai/nick_manners.h"

#include <gtest/gtest.h>

namespace parlix::ai {
namespace {

using namespace std::chrono_literals;
using Verdict = NickManners::Verdict;
// Tests count their times from this fixed point, so a case spanning an hour takes no waiting and
// does not depend on the real clock.
const NickManners::Clock::time_point t0{};

TEST(NickManners, AnswersAFewPerMinutePerNick)
{
    NickManners manners;
    EXPECT_EQ(manners.OnMessage(u"bob", 2, t0), Verdict::Answer);
    EXPECT_EQ(manners.OnMessage(u"bob", 2, t0 + 10s), Verdict::Answer);
    EXPECT_EQ(manners.OnMessage(u"bob", 2, t0 + 20s), Verdict::OverRate);
    EXPECT_EQ(manners.OnMessage(u"carol", 2, t0 + 20s), Verdict::Answer);
    // Only the answer given at 10s still counts: the one at t0 is exactly 60s old, and the refusal
    // at 20s took no place. Had it been counted, bob would hold two and be refused here.
    EXPECT_EQ(manners.OnMessage(u"bob", 2, t0 + 60s), Verdict::Answer);  // the first is a minute old
    // Without this, the answers at 10s and 60s would both count at 61s and fill the limit of 2.
    manners.GiveBack(u"bob");                                             // ... and was not queued
    EXPECT_EQ(manners.OnMessage(u"bob", 2, t0 + 61s), Verdict::Answer);
}

TEST(NickManners, ANickThatRepliesWithinASecondTwiceInARowIsNoLongerAnswered)
{
    const struct {
        const char* name;
        std::chrono::milliseconds firstReply, secondReply;
        Verdict second;
    } cases[] = {
        {"EchoBot", 100ms, 200ms, Verdict::Looping},
        {"ExactlyOneSecondIsQuick", 1000ms, 1000ms, Verdict::Looping},
        {"PersonTakesLonger", 1500ms, 200ms, Verdict::Answer},
        {"OnceQuickThenSlow", 100ms, 1500ms, Verdict::Answer},
    };
    for (const auto& c : cases) {
        NickManners manners;
        // A limit of 60 keeps the rate out of these cases, so only the reply times can change the
        // verdict.
        EXPECT_EQ(manners.OnMessage(u"bob", 60, t0), Verdict::Answer) << c.name;
        manners.OnAnswerSent(u"bob", t0 + 5s);
        // The first reply is answered even when quick; the verdict turns on the second. After
        // 1500ms and then 200ms there is only one quick reply in a row.
        EXPECT_EQ(manners.OnMessage(u"bob", 60, t0 + 5s + c.firstReply), Verdict::Answer) << c.name;
        manners.OnAnswerSent(u"bob", t0 + 10s);
        EXPECT_EQ(manners.OnMessage(u"bob", 60, t0 + 10s + c.secondReply), c.second) << c.name;
    }
}

TEST(NickManners, ALoopStaysUntilForgottenAndIsToldOnce)
{
    NickManners manners;
    manners.OnAnswerSent(u"bob", t0);
    manners.OnMessage(u"bob", 60, t0 + 1ms);
    manners.OnAnswerSent(u"bob", t0 + 2s);
    EXPECT_EQ(manners.OnMessage(u"bob", 60, t0 + 2s + 1ms), Verdict::Looping);
    EXPECT_TRUE(manners.TellOnce(u"bob"));
    // An hour of silence does not end the loop; in this test only Forget does.
    EXPECT_EQ(manners.OnMessage(u"bob", 60, t0 + 1h), Verdict::Looping);
    EXPECT_FALSE(manners.TellOnce(u"bob"));
    manners.Forget(u"bob");
    EXPECT_EQ(manners.OnMessage(u"bob", 60, t0 + 1h), Verdict::Answer);
    manners.Accepted(u"bob");
    EXPECT_TRUE(manners.TellOnce(u"bob"));
}

}  // namespace
}  // namespace parlix::ai
