// The hourly cap on requests, with the times given rather than waited for.
#include "ai/hourly_limit.h"

#include <gtest/gtest.h>

namespace parlix::ai {
namespace {

using std::chrono::minutes;

TEST(HourlyLimit, TakesUpToTheCapInAnyHourAndTellsARefusalOncePerHour)
{
    HourlyLimit limit;
    const auto start = HourlyLimit::Clock::time_point{} + std::chrono::hours(100);
    EXPECT_TRUE(limit.Take(2, start));
    EXPECT_TRUE(limit.Take(2, start + minutes(30)));
    EXPECT_EQ(limit.Taken(start + minutes(30)), 2);
    EXPECT_FALSE(limit.Take(2, start + minutes(59)));
    // What the toggle shows counts only the last hour's, refusals not among them.
    EXPECT_EQ(limit.Taken(start + minutes(59)), 2);
    EXPECT_EQ(limit.Taken(start + minutes(60)), 1);
    EXPECT_EQ(limit.Taken(start + minutes(90)), 0);
    EXPECT_TRUE(limit.TellRefusal(start + minutes(59)));
    EXPECT_FALSE(limit.TellRefusal(start + minutes(80)));
    // The first request is an hour old: one more fits, then the second's hour must pass.
    EXPECT_TRUE(limit.Take(2, start + minutes(60)));
    EXPECT_FALSE(limit.Take(2, start + minutes(89)));
    EXPECT_TRUE(limit.Take(2, start + minutes(90)));
    EXPECT_FALSE(limit.Take(2, start + minutes(100)));
    EXPECT_TRUE(limit.TellRefusal(start + minutes(119)));
}

}  // namespace
}  // namespace parlix::ai
