// Stand-in for the run bounds until the command module's own implementation lands.
#include "commands/script_run.h"

namespace parlix::commands {

ScriptRunScope::ScriptRunScope() = default;
ScriptRunScope::~ScriptRunScope() = default;

bool ScriptRunSpent()
{
    return false;
}

}  // namespace parlix::commands
