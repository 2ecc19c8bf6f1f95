// The scripts' session hooks over the trigger check and the interrupt registry.
#include "scripting/script_session_hooks.h"

#include "engine/session/chat_page_model.h"
#include "scripting/script_interrupts.h"
#include "scripting/trigger_check.h"

namespace parlix::scripting {

void ScriptSessionHooks::CheckTriggers(engine::ChatPageModel& page, std::string_view line,
                                       const std::function<void()>& beforeRun)
{
    // The session is set before the session thread starts and never changes, so this thread may read it.
    scripting::CheckTriggers(page.Session(), line, beforeRun);
}

// Until the join, no script may start for the session either (a trigger matched just before the
// stop would otherwise hold the join); afterwards a session that goes on runs scripts again.
void ScriptSessionHooks::StopScripts(engine::ChatPageModel& page)
{
    if (page.Session()) InterruptScripts(page.Session()->Handle());
}

void ScriptSessionHooks::SessionThreadJoined(engine::ChatPageModel& page)
{
    if (page.Session() && !page.IsClosing()) ResumeScripts(page.Session()->Handle());
}

}  // namespace parlix::scripting
