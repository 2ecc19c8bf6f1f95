// The runners behind ScriptRunners, and the UI thread's wait while a script runs elsewhere.
#include "scripting/qt/qt_script_runners.h"

#include "scripting/powershell_runner.h"
#include "scripting/qt/js_host.h"
#include "scripting/qt/script_wait.h"
#include "scripting/ui_wait.h"

namespace parlix::scripting {

namespace {

// Connects the core's script interfaces to this host: the runners forward each call to the free
// function for its language, and the UI wait is set to the one with the stop dialog.
class QtScriptRunners : public ScriptRunners {
public:
    void RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        // The qualifier is needed: inside the class the bare name finds this member. The bool
        // result is dropped, as errors were already reported.
        scripting::RunJavaScript(session, content, arguments);
    }
    void RunPowerShell(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        scripting::RunPowerShell(session, content, arguments);
    }
};

}  // namespace

std::shared_ptr<ScriptRunners> MakeQtScriptRunners()
{
    return std::make_shared<QtScriptRunners>();
}

void InstallUiWaiter()
{
    SetUiWaiter(WaitWithStopDialog);
}

}  // namespace parlix::scripting
