// Running scripts can be stopped: when their session closes, the program quits, the user says so,
// or their watchdog finds them over their time or memory budget.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace parlix::scripting {

// Why a script was stopped; the first reason is the one a run reports.
enum class StopReason {
    Session,  // its session is being disconnected or closed
    Quit,     // the program is ending
    User,     // the user's "Stop scripts"
    Time,     // it ran past its run's deadline
    Memory,   // the process grew by more than the memory budget while it ran
};

// What the watchdog checks for one script: a deadline, and whether it watches the memory
// (JavaScript engines; a PowerShell child's memory is its own).
struct ScriptLimits {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool watchMemory = false;
};

// A running script registers how it can be stopped (a JavaScript engine's interrupt, a
// PowerShell child's termination) for the session it runs for (handle 0: none) and unregisters
// when it ends. interrupt may be called more than once, from any thread, but never after the
// registration has ended. A watchdog thread calls it with Time once the deadline has passed and
// with Memory once the process's resident memory has grown by more than the memory budget since
// the registration (checked every few milliseconds while such a script runs). Any thread.
class ScriptInterruptRegistration {
public:
    ScriptInterruptRegistration(std::uint64_t sessionHandle, std::function<void(StopReason)> interrupt,
                                ScriptLimits limits = {});
    ~ScriptInterruptRegistration();
    ScriptInterruptRegistration(const ScriptInterruptRegistration&) = delete;
    ScriptInterruptRegistration& operator=(const ScriptInterruptRegistration&) = delete;

private:
    std::uint64_t m_id;
};

// Stops every script running for that session (called before its session thread is joined).
// A script that registers for that session afterwards is stopped as it registers (until
// ResumeScripts), so a trigger that matched just before the stop cannot keep the session thread
// from ending.
void InterruptScripts(std::uint64_t sessionHandle);
// After the session's thread was joined, when the session goes on (a disconnect, not a close):
// its scripts may run again.
void ResumeScripts(std::uint64_t sessionHandle);
// Stops every running script, and every script that registers afterwards (the program is quitting).
void InterruptAllScripts();
// Stops every script running now (the user's "Stop scripts"); scripts that start later run.
// Returns the handles of the sessions they ran for, each once.
std::vector<std::uint64_t> StopRunningScripts();
// Scripts registered now (for the UI: whether a stop has anything to stop).
std::size_t RunningScripts();

}  // namespace parlix::scripting
