// The installed UI waiter, and the plain poll without one.
#include "scripting/ui_wait.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "commands/script_run.h"

namespace parlix::scripting {

namespace {

std::mutex g_mutex;
UiWaiter g_waiter;
int g_waiting = 0;  // UI thread only: the depth of nested waits

UiWaiter CurrentWaiter()
{
    std::lock_guard lock(g_mutex);
    return g_waiter;
}

}  // namespace

void SetUiWaiter(UiWaiter waiter)
{
    std::lock_guard lock(g_mutex);
    g_waiter = std::move(waiter);
}

void WaitOnUi(const std::function<bool()>& finished)
{
    const commands::SuspendedScriptRun suspended;
    ++g_waiting;
    if (const UiWaiter waiter = CurrentWaiter()) {
        waiter(finished);
    } else {
        while (!finished()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    --g_waiting;
}

bool UiThreadWaiting()
{
    return g_waiting > 0;
}

}  // namespace parlix::scripting
