// The JavaScript and PowerShell runners, as the trigger check and runs by name reach them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace parlix::engine {
class SERVER;
}

namespace parlix::scripting {

using ScriptArguments = std::vector<std::u16string>;

// Installed once by the app (the Qt layer implements JavaScript; PowerShell is UI-free). Both
// run on the calling thread and return when the script has ended; session may be null.
class ScriptRunners {
public:
    virtual ~ScriptRunners() = default;
    virtual void RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                               const ScriptArguments& arguments) = 0;
    virtual void RunPowerShell(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                               const ScriptArguments& arguments) = 0;
};

// Without runners, JavaScript and PowerShell scripts do nothing. Any thread.
void SetScriptRunners(std::shared_ptr<ScriptRunners> runners);
std::shared_ptr<ScriptRunners> CurrentScriptRunners();

}  // namespace parlix::scripting
