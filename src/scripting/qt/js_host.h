// The JavaScript host: runs a script in a fresh engine with the global object "Parlix".
#pragma once

#include <memory>
#include <string>

#include "scripting/script_runners.h"

namespace parlix::engine {
class SERVER;
}

namespace parlix::scripting {

// Runs the script on the calling thread, in an engine made for this run, and returns when it has
// ended: true when it ran without an uncaught error. Nothing runs without a session or with
// empty content. "Parlix" is the run's automation object; its member names match without regard
// to letter case. A syntax or uncaught error is shown in a message box "description -
// (line:column)" titled "Error" (column 0 when the engine knows none); a run stopped by
// InterruptScripts shows nothing.
bool RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                   const ScriptArguments& arguments);

}  // namespace parlix::scripting
