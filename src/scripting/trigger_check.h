// The trigger check of every received line, and runs by name for the command processor.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "commands/script_commands.h"

namespace parlix::engine {
class SERVER;
}

namespace parlix::scripting {

// Session thread: runs every script whose trigger matches the whole line (UTF-8, line ends and
// tabs already stripped), once per matching trigger, in list order. beforeFirstRun is called
// once, before the first script of this line runs, so the caller can hand the lines before it
// to the UI thread first.
void CheckTriggers(const std::shared_ptr<engine::SERVER>& session, std::string_view line,
                   const std::function<void()>& beforeFirstRun);

// The command processor's view of the scripts list (run by name, command names).
std::shared_ptr<commands::ScriptCommands> MakeScriptCommands();

}  // namespace parlix::scripting
