// The script runners the app installs: JavaScript in the Qt host, PowerShell in the core runner.
#pragma once

#include <memory>

#include "scripting/script_runners.h"

namespace parlix::scripting {

// For SetScriptRunners at start-up.
std::shared_ptr<ScriptRunners> MakeQtScriptRunners();

// Installs WaitWithStopDialog as the UI thread's wait for scripts that run elsewhere (a typed
// JavaScript run's engine, a PowerShell child). UI thread, at start-up.
void InstallUiWaiter();

}  // namespace parlix::scripting
