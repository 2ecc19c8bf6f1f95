// Message boxes and server-window lines for scripts, handed to the UI thread.
#include "scripting/script_output.h"

#include <chrono>
#include <map>
#include <set>

#include "commands/command_environment.h"
#include "commands/script_run.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "engine/session/session_ui.h"
#include "engine/session/token_bucket.h"
#include "engine/session/ui_services.h"
#include "scripting/script_log.h"
#include "settings/ui_messages.h"

namespace parlix::scripting {

namespace {

// Error lines of one session: a burst of three, then one every ten seconds.
constexpr int kErrorBurst = 3;
constexpr auto kErrorInterval = std::chrono::seconds(10);
// Sessions whose pacing is kept before the closed ones are forgotten.
constexpr std::size_t kPacedSessions = 64;

// UI thread only: the sessions with a box of a non-typed run open, and the error pacing.
std::set<std::uint64_t> g_openBoxes;
std::map<std::uint64_t, engine::TokenBucket> g_errorPacing;

bool RunWaitsForTheUser()
{
    const auto run = commands::CurrentScriptRun();
    return run ? run->Origin() != commands::RunOrigin::Trigger : engine::OnUiThread();
}

std::u16string Red(std::u16string text)
{
    return u"\x03" u"04" + std::move(text);
}

// UI thread: shows the box after the current work, or the text as a line while the session's
// last such box is still open.
bool QueueBox(const std::shared_ptr<engine::SERVER>& session, const std::u16string& title, const std::u16string& text)
{
    engine::ChatPageModel* page = session ? session->chatPage : nullptr;
    if (!page || !commands::CurrentDesktopServices()) return false;
    const std::uint64_t handle = session->Handle();
    if (g_openBoxes.contains(handle)) {
        page->AddLine(nullptr, settings::FormatUiMessage(settings::UiMessage::ScriptMessageLine, {title, text}));
        return true;
    }
    g_openBoxes.insert(handle);
    page->QueueOnUi([handle, title, text] {
        if (auto* services = commands::CurrentDesktopServices()) services->ShowMessage(title, text);
        g_openBoxes.erase(handle);
    });
    return true;
}

// UI thread.
bool TakeErrorLine(std::uint64_t handle)
{
    if (g_errorPacing.size() >= kPacedSessions) {
        std::erase_if(g_errorPacing, [](const auto& entry) { return !engine::FindSession(entry.first); });
    }
    auto found = g_errorPacing.try_emplace(handle, kErrorBurst, kErrorInterval).first;
    return found->second.Take();
}

}  // namespace

bool ShowScriptMessage(const std::shared_ptr<engine::SERVER>& session, const std::u16string& title,
                       const std::u16string& text)
{
    // A typed run's error comes as the box titled "Error".
    AddToScriptLog(title == u"Error", settings::FormatUiMessage(settings::UiMessage::ScriptMessageLine, {title, text}));
    const bool waits = RunWaitsForTheUser();
    bool shown = false;
    const bool ran = engine::RunOnSessionUi(session, [&] {
        if (!waits) {
            shown = QueueBox(session, title, text);
            return;
        }
        if (auto* services = commands::CurrentDesktopServices()) {
            services->ShowMessage(title, text);
            shown = true;
        }
    });
    return ran && shown;
}

bool AddServerLine(const std::shared_ptr<engine::SERVER>& session, const std::u16string& text)
{
    // Red lines are the runners' errors (a child's error output, a run out of time).
    AddToScriptLog(text.starts_with(u"\x03" u"04"), text);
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

void AddScriptErrorLine(const std::shared_ptr<engine::SERVER>& session, const std::u16string& error)
{
    // Every error, also those the window's pacing leaves out.
    AddToScriptLog(true, settings::FormatUiMessage(settings::UiMessage::ScriptErrorLine, {error}));
    if (!session) return;
    engine::RunOnSessionUi(session, [&] {
        if (!session->chatPage || !TakeErrorLine(session->Handle())) return;
        session->chatPage->AddLine(nullptr, Red(settings::FormatUiMessage(settings::UiMessage::ScriptErrorLine, {error})));
    });
}

}  // namespace parlix::scripting
