// The bounds on what one typed line or one trigger may run through scripts.
#pragma once

#include <cstddef>

namespace parlix::commands {

// A script can run lines that run scripts: a command list that runs itself several times per
// level would run lines without end, or exponentially many before any depth bound. So one typed
// line, one trigger or one call from another process is one run, with at most kMaxScriptNesting
// levels of scripts run by name and at most kMaxRunLines lines through ExecuteLine in all. When
// the lines are spent, the rest of the run is skipped and the server window says so once.
inline constexpr int kMaxScriptNesting = 8;
inline constexpr std::size_t kMaxRunLines = 10000;

// Opens a run on this thread for its lifetime, unless a run is already open on it (then it
// changes nothing). The trigger check opens one per received line; ExecuteLine opens one for a
// line that arrives outside any run and carries the caller's run with it to the UI thread.
class ScriptRunScope {
public:
    ScriptRunScope();
    ~ScriptRunScope();
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;

private:
    bool m_opened = false;
};

// The run open on this thread has spent its lines: a script should stop (the JavaScript host
// interrupts its engine).
bool ScriptRunSpent();

}  // namespace parlix::commands
