// The script runners the app installs: JavaScript in the Qt host, PowerShell in the core runner.
#pragma once

#include <memory>

#include "scripting/script_runners.h"

namespace parlix::scripting {

// For SetScriptRunners at start-up.
std::shared_ptr<ScriptRunners> MakeQtScriptRunners();

// Lets the UI thread, while it waits for a PowerShell child, go on serving events other than user
// input (the child's D-Bus calls, posted work). UI thread, at start-up.
void InstallWaitPump();

}  // namespace parlix::scripting
