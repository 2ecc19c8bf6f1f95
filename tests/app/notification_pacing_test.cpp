// The pace of desktop notifications per window, on a clock the test moves.
#include "app/lib/notification_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace parlix::app {
namespace {

using namespace std::chrono_literals;

// One NotificationPacing is taken through a list of steps in order; each moves a fake clock, asks
// for a session and window, and compares the answer.
struct Step {
    const char* name;
    std::chrono::milliseconds advance;  // moved on the clock before asking
    std::uint64_t session;
    std::u16string_view window;
    bool allowed;
};

TEST(NotificationPacing, OnePerWindowAndPace)
{
    // Refusals at 0 and 4999 ms do not count: one more millisecond makes 5000 since the last
    // allowed notification, and the window may notify again.
    const std::vector<Step> steps = {
        {"first of a window", 0ms, 1, u"#talk", true},
        {"same window at once", 0ms, 1, u"#talk", false},
        {"another window of the session", 0ms, 1, u"bob", true},
        {"same window name in another session", 0ms, 2, u"#talk", true},
        {"just before the pace ends", 4999ms, 1, u"#talk", false},
        {"when the pace ends", 1ms, 1, u"#talk", true},
        {"a refused try does not restart the pace", 0ms, 1, u"#talk", false},
        {"long after", 60s, 1, u"#talk", true},
    };
    // The pacing reads this variable through the lambda, so adding to it moves its clock.
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    NotificationPacing pacing([&] { return now; });
    for (const Step& step : steps) {
        now += step.advance;
        EXPECT_EQ(pacing.Allow(step.session, step.window), step.allowed) << step.name;
    }
}

}  // namespace
}  // namespace parlix::app
