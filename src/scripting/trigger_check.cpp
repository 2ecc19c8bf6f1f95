// Runs the scripts whose triggers match a received line, and gives the command processor runs by name.
#include "scripting/trigger_check.h"

#include "commands/command_processor.h"
#include "commands/line_text.h"
#include "commands/script_run.h"
#include "scripting/script_name.h"
#include "scripting/script_runners.h"
#include "scripting/scripts_list.h"

namespace parlix::scripting {

namespace {

// Kinds 2 and 3 go to the installed runners; without them nothing runs.
void RunWithRunners(const std::shared_ptr<engine::SERVER>& session, int kind, const std::u16string& content,
                    const ScriptArguments& arguments)
{
    const auto runners = CurrentScriptRunners();
    if (!runners) return;
    if (kind == kJavaScript) runners->RunJavaScript(session, content, arguments);
    if (kind == kPowerShell) runners->RunPowerShell(session, content, arguments);
}

class ListScriptCommands : public commands::ScriptCommands {
public:
    std::optional<commands::NamedScript> FindByName(std::u16string_view name) override
    {
        const auto view = Scripts().View();
        for (const auto& script : view->scripts) {
            if (script.triggers.empty() && SameScriptName(script.name, name)) {
                return commands::NamedScript{script.kind, script.content, script.enabled};
            }
        }
        return std::nullopt;
    }

    std::vector<std::u16string> CommandNames() override
    {
        std::vector<std::u16string> names;
        const auto view = Scripts().View();
        for (const auto& script : view->scripts) {
            if (script.enabled && script.triggers.empty() && !script.name.empty()) names.push_back(script.name);
        }
        return names;
    }

    void RunScript(const std::shared_ptr<engine::SERVER>& session, const commands::NamedScript& script,
                   const std::vector<std::u16string>& arguments) override
    {
        RunWithRunners(session, script.kind, script.content, arguments);
    }
};

}  // namespace

void CheckTriggers(const std::shared_ptr<engine::SERVER>& session, std::string_view line,
                   const std::function<void()>& beforeFirstRun)
{
    // The copy stays valid while scripts run, whatever the Scripts page changes meanwhile.
    const auto view = Scripts().View();
    bool ran = false;
    for (const auto& script : view->scripts) {
        if (script.kind == kAutomatic || !script.enabled) continue;  // nothing would run, or it is off
        for (const auto& pattern : script.patterns) {
            const auto arguments = pattern->Match(line);
            if (!arguments) continue;
            if (!ran && beforeFirstRun) beforeFirstRun();
            ran = true;
            // Each matching trigger is one run, with its own bound on the lines it may send.
            const commands::ScriptRunScope run(commands::RunOrigin::Trigger);
            if (script.kind == kCommandList) {
                if (session) commands::RunCommandList(session, script.content, nullptr);
            } else {
                RunWithRunners(session, script.kind, script.content, *arguments);
            }
        }
    }
}

std::shared_ptr<commands::ScriptCommands> MakeScriptCommands() { return std::make_shared<ListScriptCommands>(); }

}  // namespace parlix::scripting
