// Reaching a session's UI thread from other threads, and knowing which thread that is.
#include "engine/session/session_ui.h"

#include <atomic>
#include <thread>

#include "engine/session/server.h"

namespace parlix::engine {

namespace {

std::atomic<std::thread::id> g_uiThread{};

}  // namespace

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
    // The page's own dispatcher knows its UI thread best (tests play it on their own thread).
    if (const SERVER::UiRunner runner = session ? session->RunnerOnUi() : nullptr) return runner(work);
    if (!OnUiThread()) return false;
    work();
    return true;
}

}  // namespace parlix::engine
