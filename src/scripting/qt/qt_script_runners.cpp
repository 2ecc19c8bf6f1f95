// The runners behind ScriptRunners, and the event pump the UI thread runs while a child works.
#include "scripting/qt/qt_script_runners.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "scripting/powershell_runner.h"
#include "scripting/qt/js_host.h"

namespace parlix::scripting {

namespace {

// Passes each run straight to the free function of the same name and returns when that does; the
// JavaScript host's success flag is dropped. The object has no fields, so threads sharing it need
// no lock here.
class QtScriptRunners : public ScriptRunners {
public:
    void RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        // The qualifier is needed: unqualified, the name would find this member and not the host's
        // function.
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

void InstallWaitPump()
{
    SetWaitPump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

}  // namespace parlix::scripting
