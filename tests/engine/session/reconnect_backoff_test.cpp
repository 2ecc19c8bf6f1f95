// Waits between automatic reconnection attempts: doubling, the cap, jitter and the reset.
#include <gtest/gtest.h>

#include <vector>

#include "engine/session/reconnect_backoff.h"

namespace parlix::engine {
namespace {

using namespace std::chrono_literals;

// Checks the waits ReconnectBackoff hands out, with a clock moved by hand and a fixed draw in
// place of randomness, so nothing sleeps and the results are exact. Each NextDelay steps the
// series on; the time between Registered and Ended decides whether it starts over.
struct FakeTime {
    std::chrono::steady_clock::time_point now{1h};
    ReconnectBackoff::Clock Clock()
    {
        return [this] { return now; };
    }
};

std::vector<long long> Delays(ReconnectBackoff& backoff, int count)
{
    std::vector<long long> delays;
    for (int i = 0; i < count; ++i) delays.push_back(backoff.NextDelay().count());
    return delays;
}

TEST(ReconnectBackoffTest, DoublesFromTwoSecondsUpToFiveMinutes)
{
    FakeTime time;
    ReconnectBackoff backoff({}, time.Clock(), [] { return 0.5; });  // 0.5: no jitter
    // 256 s doubled would be 512 s, so the cap of 300 s takes over and holds.
    EXPECT_EQ(Delays(backoff, 10), (std::vector<long long>{2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000,
                                                           300000, 300000}));
}

TEST(ReconnectBackoffTest, JitterSpreadsEachWaitByAFifthEitherWay)
{
    FakeTime time;
    double draw = 0.0;
    ReconnectBackoff backoff({}, time.Clock(), [&] { return draw; });
    EXPECT_EQ(backoff.NextDelay(), 1600ms);
    draw = 0.999999;
    // The spread applies to the plain series: 4000 ms times nearly 1.2, not twice the earlier 1600
    // ms.
    EXPECT_NEAR(static_cast<double>(backoff.NextDelay().count()), 4800.0, 1.0);
}

TEST(ReconnectBackoffTest, OnlyALastingRegistrationStartsTheWaitsAfresh)
{
    FakeTime time;
    ReconnectBackoff backoff({}, time.Clock(), [] { return 0.5; });
    Delays(backoff, 3);
    backoff.Registered();
    time.now += 59s;
    backoff.Ended();
    // Waits of 2, 4 and 8 s are used up, and 59 s falls short of the 60 s needed.
    EXPECT_EQ(backoff.NextDelay(), 16s);

    backoff.Registered();
    time.now += 60s;
    backoff.Ended();
    EXPECT_EQ(backoff.NextDelay(), 2s);
    // An attempt that never registered keeps the series going.
    backoff.Ended();
    EXPECT_EQ(backoff.NextDelay(), 4s);
}

}  // namespace
}  // namespace parlix::engine
