// The tray's model: the attention state of the sessions, the menu entries, and the automatic
// away stepped through time with its own clock.
#include "pages/tray/model/auto_away.h"
#include "pages/tray/model/tray_model.h"

#include "engine/session/server.h"

#include <gtest/gtest.h>

namespace parlix::pages {
namespace {

using namespace std::chrono_literals;
using Change = AutoAway::Change;
using settings::UiMessage;

// Builds sessions by hand with the marks 0, 1 and 2 and checks that the strongest one wins over
// all windows of all sessions, the server window included.
TEST(TrayModel, AttentionIsTheStrongestMarkOfAnyWindow)
{
    auto quiet = std::make_shared<engine::SERVER>();
    quiet->windows.push_back(std::make_shared<engine::IRCWINDOW>(u"#a"));
    auto unread = std::make_shared<engine::SERVER>();
    unread->windows.push_back(std::make_shared<engine::IRCWINDOW>(u"#b"));
    unread->windows.back()->unread = 1;
    auto mention = std::make_shared<engine::SERVER>();
    mention->unread = 2;  // the server window counts as well

    EXPECT_EQ(AttentionOf({}), TrayAttention::Quiet);
    // A null session is passed over and, like an empty list, adds no attention.
    EXPECT_EQ(AttentionOf({quiet, nullptr}), TrayAttention::Quiet);
    EXPECT_EQ(AttentionOf({quiet, unread}), TrayAttention::Unread);
    // The strongest mark stands in the middle, so neither the first nor the last session can
    // decide the result.
    EXPECT_EQ(AttentionOf({unread, mention, quiet}), TrayAttention::Mention);
}

TEST(TrayModel, MenuFollowsTheWindowAndTheAwayState)
{
    // The first argument tells whether the window is showing, so the entry offers to hide it; the
    // second puts the tick on the Away entry. The order of the entries is part of the check.
    EXPECT_EQ(TrayEntries(true, false), (std::vector<TrayEntry>{{TrayAction::ShowHide, UiMessage::TrayHide},
                                                               {TrayAction::Away, UiMessage::TrayAway, true, false},
                                                               {TrayAction::Quit, UiMessage::TrayQuit}}));
    const std::vector<TrayEntry> hidden = TrayEntries(false, true);
    EXPECT_EQ(hidden[0].label, UiMessage::TrayShow);
    EXPECT_TRUE(hidden[1].checked);
}

TEST(TrayModel, AwayIsSentOnlyToConnectedSessions)
{
    // The result counts the sessions reached: a new one without a connection and a null one both
    // count for nothing.
    EXPECT_EQ(SendAway({std::make_shared<engine::SERVER>(), nullptr}, true, u"out"), 0u);
}

// One step of a timeline: at minute `at`, something happens, and what the model answers.
struct Step {
    // Counted from the start of the timeline, not from the step before.
    int at;
    enum { Tick, Input, Toggle, Minutes } what;
    // A Minutes step gives no answer of its own, so its row must expect None.
    Change expected;
    bool away;
    // 0 turns the automatic away off.
    int minutes = 0;  // for Minutes
};

// The steps of one timeline share one AutoAway, so each step starts from the state the earlier
// ones left.
struct Timeline {
    const char* name;
    std::vector<Step> steps;
};

// Idle time runs from the last activity: with 5 minutes set and input at minute 4, the tick at 8
// is too early and the one at 9 goes away. The Away entry counts as activity too: an absence ended
// by hand at 61 lets the automatic one start at 66.
const Timeline kTimelines[] = {
    {"off by default: never away",
     {{0, Step::Tick, Change::None, false}, {600, Step::Tick, Change::None, false}}},
    {"away once the idle time reaches the minutes, back on the next input",
     {{0, Step::Minutes, Change::None, false, 10},
      {9, Step::Tick, Change::None, false},
      {10, Step::Tick, Change::GoAway, true},
      {11, Step::Tick, Change::None, true},
      {30, Step::Input, Change::ComeBack, false},
      {39, Step::Tick, Change::None, false},
      {40, Step::Tick, Change::GoAway, true}}},
    {"input restarts the idle time",
     {{0, Step::Minutes, Change::None, false, 5},
      {4, Step::Input, Change::None, false},
      {8, Step::Tick, Change::None, false},
      {9, Step::Tick, Change::GoAway, true}}},
    {"an absence the user chose survives input, and the automatic one does not start over it",
     {{0, Step::Minutes, Change::None, false, 5},
      {1, Step::Toggle, Change::GoAway, true},
      {2, Step::Input, Change::None, true},
      {60, Step::Tick, Change::None, true},
      {61, Step::Toggle, Change::ComeBack, false},
      {65, Step::Tick, Change::None, false},
      {66, Step::Tick, Change::GoAway, true}}},
    {"the tray's Away entry ends an automatic absence",
     {{0, Step::Minutes, Change::None, false, 1},
      {1, Step::Tick, Change::GoAway, true},
      {2, Step::Toggle, Change::ComeBack, false}}},
    {"turning it off while present keeps the user present",
     {{0, Step::Minutes, Change::None, false, 5},
      {3, Step::Minutes, Change::None, false, 0},
      {100, Step::Tick, Change::None, false}}},
};

TEST(AutoAway, Timelines)
{
    // Only the distance between points in time matters here, so the clock's zero serves as the
    // start and no test has to wait.
    const AutoAway::TimePoint start{};
    for (const Timeline& timeline : kTimelines) {
        AutoAway away(start);
        for (const Step& step : timeline.steps) {
            const AutoAway::TimePoint now = start + std::chrono::minutes(step.at);
            // Stays None for a Minutes step, since SetMinutes() is called without taking a result.
            Change got = Change::None;
            switch (step.what) {
            case Step::Tick: got = away.OnTick(now); break;
            case Step::Input: got = away.OnInput(now); break;
            case Step::Toggle: got = away.Toggle(now); break;
            case Step::Minutes: away.SetMinutes(step.minutes); break;
            }
            EXPECT_EQ(got, step.expected) << timeline.name << " at minute " << step.at;
            EXPECT_EQ(away.Away(), step.away) << timeline.name << " at minute " << step.at;
        }
    }
}

}  // namespace
}  // namespace parlix::pages
