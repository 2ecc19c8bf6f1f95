// Interrupts reach the scripts of their session only, and scripts that start after their session was stopped.
#include "scripting/script_interrupts.h"

#include <gtest/gtest.h>

#include <optional>

namespace parlix::scripting {
namespace {

// Handles far from any session a test makes.
constexpr std::uint64_t kSessionA = 0xA000'0000'0000'0001;
constexpr std::uint64_t kSessionB = 0xA000'0000'0000'0002;

TEST(ScriptInterrupts, StopTheScriptsOfOneSessionAndThoseStartingLater) {
    int a = 0;
    int b = 0;
    int ended = 0;
    ScriptInterruptRegistration runA(kSessionA, [&] { ++a; });
    ScriptInterruptRegistration runB(kSessionB, [&] { ++b; });
    {
        ScriptInterruptRegistration finished(kSessionA, [&] { ++ended; });
    }
    InterruptScripts(kSessionA);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(ended, 0);  // a script that ended is never called

    int late = 0;
    ScriptInterruptRegistration lateRun(kSessionA, [&] { ++late; });
    EXPECT_EQ(late, 1);
}

// An interrupt may start and end registrations itself (a run that ends as it is stopped).
TEST(ScriptInterrupts, TheRegistryIsFreeWhileAnInterruptRuns) {
    std::optional<ScriptInterruptRegistration> nested;
    int calls = 0;
    ScriptInterruptRegistration run(kSessionB + 1, [&] {
        ++calls;
        nested.emplace(kSessionB + 2, [] {});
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
        const ScriptInterruptRegistration during(kSession, [&] { stopped = true; });
    }
    EXPECT_TRUE(stopped);
    ResumeScripts(kSession);
    stopped = false;
    {
        const ScriptInterruptRegistration after(kSession, [&] { stopped = true; });
    }
    EXPECT_FALSE(stopped);
}

}  // namespace
}  // namespace parlix::scripting
