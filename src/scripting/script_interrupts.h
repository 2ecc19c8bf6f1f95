// Scripts still running when their session closes or the program quits are stopped.
#pragma once

#include <cstdint>
#include <functional>

namespace parlix::scripting {

// A running script registers how it can be stopped (a JavaScript engine's interrupt, a
// PowerShell child's termination) for the session it runs for (handle 0: none) and unregisters
// when it ends. Any thread.
class ScriptInterruptRegistration {
public:
    ScriptInterruptRegistration(std::uint64_t sessionHandle, std::function<void()> interrupt);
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

}  // namespace parlix::scripting
