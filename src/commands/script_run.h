// The bounds on what one typed line or one trigger may run through scripts.
#pragma once

#include <cstddef>
#include <memory>

namespace parlix::engine {
class SERVER;
}

namespace parlix::commands {

// A script can run lines that run scripts: a command list that runs itself several times per
// level would run lines without end, or exponentially many before any depth bound. So one typed
// line, one trigger or one call from another process is one run, with at most kMaxScriptNesting
// levels of scripts run by name and at most kMaxRunLines lines through ExecuteLine in all. When
// the lines are spent, the rest of the run is skipped and the server window says so once.
inline constexpr int kMaxScriptNesting = 8;
inline constexpr std::size_t kMaxRunLines = 10000;

// How much of its bounds one run has used. It lives in the ScriptRunScope that opened it.
struct ScriptRunState {
    int depth = 0;
    std::size_t linesLeft = kMaxRunLines;
    bool spent = false;
};

// Opens a run on this thread for its lifetime, unless a run is already open on it (then it
// changes nothing). The trigger check opens one per matching trigger; ExecuteLine opens one for a
// line that arrives outside any run, and carries the caller's run with it to the UI thread.
class ScriptRunScope {
public:
    ScriptRunScope();
    ~ScriptRunScope();
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;

private:
    ScriptRunState m_state;
    bool m_opened = false;
};

// The run open on this thread has spent its lines: a script should stop (the JavaScript host
// interrupts its engine).
bool ScriptRunSpent();

// The run open on this thread, or null.
ScriptRunState* CurrentScriptRun();

// Makes another thread's run the open run of this thread for its lifetime (the caller waits
// meanwhile, so the run outlives it); null opens nothing.
class AdoptedScriptRun {
public:
    explicit AdoptedScriptRun(ScriptRunState* run);
    ~AdoptedScriptRun();
    AdoptedScriptRun(const AdoptedScriptRun&) = delete;
    AdoptedScriptRun& operator=(const AdoptedScriptRun&) = delete;

private:
    ScriptRunState* m_previous;
};

// Takes one line from the open run. False when its lines are spent: the first time, the server
// window of session says that the run was stopped.
bool TakeRunLine(const std::shared_ptr<engine::SERVER>& session);

}  // namespace parlix::commands
