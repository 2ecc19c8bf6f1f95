// Message boxes and server-window lines for scripts, handed to the UI thread.
#include "scripting/script_output.h"

#include "commands/command_environment.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_ui.h"
#include "engine/session/ui_services.h"

namespace parlix::scripting {

bool ShowScriptMessage(const std::shared_ptr<engine::SERVER>& session, const std::u16string& title,
                       const std::u16string& text)
{
    bool shown = false;
    const bool ran = engine::RunOnSessionUi(session, [&] {
        if (auto* services = commands::CurrentDesktopServices()) {
            services->ShowMessage(title, text);
            shown = true;
        }
    });
    return ran && shown;
}

bool AddServerLine(const std::shared_ptr<engine::SERVER>& session, const std::u16string& text)
{
    if (!session) return false;
    bool added = false;
    // The page is read on the UI thread only: off it, the session's page may be going away.
    const bool ran = engine::RunOnSessionUi(session, [&] {
        if (session->chatPage) {
            session->chatPage->AddLine(nullptr, text);
            added = true;
        }
    });
    return ran && added;
}

}  // namespace parlix::scripting
