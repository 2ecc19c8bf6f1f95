// Stand-in for the session UI hand-off until the engine's own implementation lands.
#include "engine/session_ui.h"

#include <atomic>
#include <thread>

#include "engine/chat_page_model.h"
#include "engine/server.h"

namespace parlix::engine {

namespace {
std::atomic<std::thread::id> g_uiThread{};
}

void MarkUiThread()
{
    g_uiThread = std::this_thread::get_id();
}

bool OnUiThread()
{
    return g_uiThread.load() == std::this_thread::get_id();
}

bool RunOnSessionUi(const std::shared_ptr<SERVER>& session, const std::function<void()>& work)
{
    if (OnUiThread()) {
        work();
        return true;
    }
    ChatPageModel* page = session ? session->chatPage : nullptr;
    return page && page->RunOnUiAndWait(work);
}

}  // namespace parlix::engine
