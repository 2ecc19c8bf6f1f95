// The process-wide budgets of script runs.
#include "scripting/script_budgets.h"

#include <mutex>

namespace parlix::scripting {

namespace {

std::mutex g_mutex;
ScriptBudgets g_budgets;

}  // namespace

void SetScriptBudgets(const ScriptBudgets& budgets)
{
    std::lock_guard lock(g_mutex);
    g_budgets = budgets;
}

ScriptBudgets CurrentScriptBudgets()
{
    std::lock_guard lock(g_mutex);
    return g_budgets;
}

std::chrono::milliseconds TimeBudget(commands::RunOrigin origin)
{
    const ScriptBudgets budgets = CurrentScriptBudgets();
    return origin == commands::RunOrigin::Typed ? budgets.typed : budgets.other;
}

std::chrono::steady_clock::time_point RunDeadline(const commands::ScriptRun& run)
{
    return run.Started() + TimeBudget(run.Origin());
}

}  // namespace parlix::scripting
