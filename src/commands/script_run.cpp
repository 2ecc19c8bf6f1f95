// The bounds of one run of scripts, kept per thread and carried along to the UI thread.
#include "commands/script_run.h"

#include <string>

#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/ui_messages.h"

namespace parlix::commands {

namespace {

thread_local ScriptRunState* t_run = nullptr;

}  // namespace

ScriptRunScope::ScriptRunScope()
{
    if (t_run) return;
    t_run = &m_state;
    m_opened = true;
}

ScriptRunScope::~ScriptRunScope()
{
    if (m_opened) t_run = nullptr;
}

bool ScriptRunSpent()
{
    return t_run && t_run->spent;
}

ScriptRunState* CurrentScriptRun()
{
    return t_run;
}

AdoptedScriptRun::AdoptedScriptRun(ScriptRunState* run) : m_previous(t_run)
{
    if (run) t_run = run;
}

AdoptedScriptRun::~AdoptedScriptRun()
{
    t_run = m_previous;
}

bool TakeRunLine(const std::shared_ptr<engine::SERVER>& session)
{
    if (!t_run) return true;
    if (t_run->linesLeft > 0) {
        --t_run->linesLeft;
        return true;
    }
    if (!t_run->spent) {
        t_run->spent = true;
        if (session && session->chatPage) {
            const std::string lines = std::to_string(kMaxRunLines);
            session->chatPage->AddLine(nullptr, u"\x03" u"04" + settings::FormatUiMessage(
                                                    settings::UiMessage::ScriptRunStopped,
                                                    {std::u16string(lines.begin(), lines.end())}));
        }
    }
    return false;
}

}  // namespace parlix::commands
