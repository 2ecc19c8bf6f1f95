// How long a run of scripts may take and how much memory a JavaScript engine may use.
#pragma once

#include <chrono>
#include <cstddef>

#include "commands/script_run.h"

namespace parlix::scripting {

// A typed run holds the window the user is looking at, so it may take a while; a run that another
// party starts (a trigger, a call from another process) holds its session's reading and gets
// little. The memory bound is the growth of the process's resident memory while a JavaScript run
// lasts: the engine has no heap limit of its own (see js_host.cpp).
struct ScriptBudgets {
    std::chrono::milliseconds typed{30'000};
    std::chrono::milliseconds other{5'000};
    std::size_t memoryBytes = std::size_t{512} << 20;
};

// Process-wide; tests shorten them. Any thread.
void SetScriptBudgets(const ScriptBudgets& budgets);
ScriptBudgets CurrentScriptBudgets();

// The time a run of that origin may take.
std::chrono::milliseconds TimeBudget(commands::RunOrigin origin);
// When the run must end: its start plus its budget.
std::chrono::steady_clock::time_point RunDeadline(const commands::ScriptRun& run);

}  // namespace parlix::scripting
