// The process-wide services the command processor reaches beyond a session.
#pragma once

#include <memory>

#include "commands/script_commands.h"

namespace parlix::engine {
class UiServices;
}

namespace parlix::commands {

// The app installs these once at start-up and removes them (nullptr) before they go away.
// Without scripts no line runs a script; without a desktop "/shell" opens nothing.
void SetScriptCommands(std::shared_ptr<ScriptCommands> scripts);
std::shared_ptr<ScriptCommands> CurrentScriptCommands();

// Used on the UI thread only, like every UiServices call.
void SetDesktopServices(engine::UiServices* services);
engine::UiServices* CurrentDesktopServices();

}  // namespace parlix::commands
