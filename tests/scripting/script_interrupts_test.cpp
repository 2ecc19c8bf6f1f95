// Interrupts reach the scripts of their session only, and scripts that start after their session
// was stopped; the watchdog stops scripts past their deadline or their memory budget.
#include "scripting/script_interrupts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "scripting/script_budgets.h"

namespace parlix::scripting {
namespace {

// Handles far from any session a test makes.
constexpr std::uint64_t kSessionA = 0xA000'0000'0000'0001;
constexpr std::uint64_t kSessionB = 0xA000'0000'0000'0002;

TEST(ScriptInterrupts, StopTheScriptsOfOneSessionAndThoseStartingLater) {
    int a = 0;
    int b = 0;
    int ended = 0;
    ScriptInterruptRegistration runA(kSessionA, [&](StopReason) { ++a; });
    ScriptInterruptRegistration runB(kSessionB, [&](StopReason) { ++b; });
    {
        ScriptInterruptRegistration finished(kSessionA, [&](StopReason) { ++ended; });
    }
    InterruptScripts(kSessionA);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(ended, 0);  // a script that ended is never called

    int late = 0;
    ScriptInterruptRegistration lateRun(kSessionA, [&](StopReason) { ++late; });
    EXPECT_EQ(late, 1);
}

// An interrupt may start and end registrations itself (a run that ends as it is stopped).
TEST(ScriptInterrupts, TheRegistryIsFreeWhileAnInterruptRuns) {
    std::optional<ScriptInterruptRegistration> nested;
    int calls = 0;
    ScriptInterruptRegistration run(kSessionB + 1, [&](StopReason) {
        ++calls;
        nested.emplace(kSessionB + 2, [](StopReason) {});
        nested.reset();
    });
    InterruptScripts(kSessionB + 1);
    EXPECT_EQ(calls, 1);
}

// A disconnect stops the session's scripts only until its thread was joined; a session that
// goes on (reconnects) runs scripts again.
TEST(ScriptInterrupts, ASessionThatGoesOnRunsScriptsAgain) {
    constexpr std::uint64_t kSession = 424242;
    InterruptScripts(kSession);
    bool stopped = false;
    {
        const ScriptInterruptRegistration during(kSession, [&](StopReason) { stopped = true; });
    }
    EXPECT_TRUE(stopped);
    ResumeScripts(kSession);
    stopped = false;
    {
        const ScriptInterruptRegistration after(kSession, [&](StopReason) { stopped = true; });
    }
    EXPECT_FALSE(stopped);
}

// The user's stop reaches every script running now, says for which sessions, and leaves the
// scripts that start later alone.
TEST(ScriptInterrupts, TheUsersStopEndsWhatRunsNowOnly) {
    std::vector<StopReason> reasons;
    ScriptInterruptRegistration runA(kSessionA + 10, [&](StopReason reason) { reasons.push_back(reason); });
    ScriptInterruptRegistration runB(kSessionA + 11, [&](StopReason reason) { reasons.push_back(reason); });
    const auto sessions = StopRunningScripts();
    EXPECT_EQ(reasons, (std::vector<StopReason>{StopReason::User, StopReason::User}));
    EXPECT_NE(std::find(sessions.begin(), sessions.end(), kSessionA + 10), sessions.end());
    EXPECT_NE(std::find(sessions.begin(), sessions.end(), kSessionA + 11), sessions.end());
    bool stopped = false;
    {
        const ScriptInterruptRegistration later(kSessionA + 10, [&](StopReason) { stopped = true; });
    }
    EXPECT_FALSE(stopped);
}

// What the watchdog's thread reports to a script's own thread.
class Reported {
public:
    void Fire(StopReason reason)
    {
        {
            std::lock_guard lock(m_mutex);
            m_reasons.push_back(reason);
        }
        m_changed.notify_all();
    }
    // The first reason; waits for it as long as it takes (the test's own time-out ends a hang).
    StopReason First()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_reasons.empty(); });
        return m_reasons.front();
    }
    std::size_t Count()
    {
        std::lock_guard lock(m_mutex);
        return m_reasons.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<StopReason> m_reasons;
};

// Nothing but the watchdog's own thread stops a script that holds its thread: past the deadline
// it says Time, once, and a script within its deadline is left alone.
TEST(ScriptWatchdog, AScriptPastItsDeadlineIsStoppedOnce) {
    const auto now = std::chrono::steady_clock::now();
    Reported late;
    Reported inTime;
    const ScriptInterruptRegistration within(kSessionB + 20, [&](StopReason reason) { inTime.Fire(reason); },
                                             ScriptLimits{now + std::chrono::hours(1), false});
    {
        const ScriptInterruptRegistration past(kSessionB + 21, [&](StopReason reason) { late.Fire(reason); },
                                               ScriptLimits{now + std::chrono::milliseconds(20), false});
        EXPECT_EQ(late.First(), StopReason::Time);
    }
    EXPECT_EQ(late.Count(), 1u);
    EXPECT_EQ(inTime.Count(), 0u);
}

// A script whose run makes the process grow past the memory budget is stopped with Memory.
TEST(ScriptWatchdog, GrowthPastTheMemoryBudgetStopsTheScript) {
    const ScriptBudgets saved = CurrentScriptBudgets();
    ScriptBudgets small = saved;
    small.memoryBytes = std::size_t{16} << 20;
    SetScriptBudgets(small);
    Reported reported;
    {
        const ScriptInterruptRegistration run(kSessionB + 30, [&](StopReason reason) { reported.Fire(reason); },
                                              ScriptLimits{std::nullopt, true});
        // What a script that allocates in a loop does: memory that is really used, not just reserved.
        const std::size_t size = std::size_t{64} << 20;
        const auto grown = std::make_unique<char[]>(size);
        std::memset(grown.get(), 1, size);
        EXPECT_EQ(reported.First(), StopReason::Memory);
        EXPECT_EQ(grown[size - 1], 1);
    }
    SetScriptBudgets(saved);
}

}  // namespace
}  // namespace parlix::scripting
