// What the command processor needs of the user's scripts: lookup by name and the runners.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {
class SERVER;
}

namespace parlix::commands {

// A copy of one script record, taken under the scripts list's lock so it can run without it.
struct NamedScript {
    // The effective kind: 0 nothing to run, 1 command list, 2 JavaScript, 3 PowerShell.
    int kind = 0;
    std::u16string content;
    // Switched off on the scripts page: typed by name it is told, never run or sent on.
    bool enabled = true;
};

// Implemented by the scripting module over the process-wide scripts list. Only scripts without
// triggers can be run by name. Called on the thread that runs the command processor (the UI
// thread in this program).
class ScriptCommands {
public:
    virtual ~ScriptCommands() = default;

    // The first script without triggers, in list order, whose name equals name with letter case
    // ignored; nothing when there is none.
    virtual std::optional<NamedScript> FindByName(std::u16string_view name) = 0;
    // The names of the scripts without triggers whose name is not empty, in list order.
    virtual std::vector<std::u16string> CommandNames() = 0;
    // Runs a JavaScript (kind 2) or PowerShell (kind 3) script for the session with the typed
    // words as its arguments, and returns when it has ended. Command lists (kind 1) never come
    // here: the processor runs their lines itself.
    virtual void RunScript(const std::shared_ptr<engine::SERVER>& session, const NamedScript& script,
                           const std::vector<std::u16string>& arguments) = 0;
};

}  // namespace parlix::commands
