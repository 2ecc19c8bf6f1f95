// The JavaScript host: runs a script in a fresh engine with the global object "Parlix".
#pragma once

#include <memory>
#include <string>

#include "scripting/script_runners.h"

namespace parlix::engine {
class SERVER;
}

namespace parlix::scripting {

// Runs the script in an engine made for this run and returns when it has ended: true when it ran
// without an uncaught error. Nothing runs without a session or with empty content. "Parlix" is
// the run's automation object; its member names match without regard to letter case.
//
// Off the UI thread (a trigger's session thread) the engine runs on the calling thread. On the
// UI thread it runs on a thread of its own while the UI thread waits through WaitOnUi, serving
// the script's calls and letting the user stop it, so a typed script never freezes the window.
//
// The engine is interrupted when its run passes its time budget, when the process grows by more
// than the memory budget while it runs (the server window says which, with the budget), when the
// user stops the scripts, and when its session closes or the program quits (nothing is said).
// A syntax or uncaught error "description - (line:column)" (column 0 when the engine knows
// none) is shown as a line in the server window in a run that a trigger started, so a received
// line never opens a box (see AddScriptErrorLine), and in a message box titled "Error" in any
// other run.
bool RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                   const ScriptArguments& arguments);

}  // namespace parlix::scripting
