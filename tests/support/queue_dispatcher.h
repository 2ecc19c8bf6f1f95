// QueueDispatcher: a UiDispatcher whose "UI thread" is the test thread, drained by hand.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/session/ui_dispatcher.h"

namespace parlix::test {

// The thread that constructs it counts as the UI thread. Posted tasks wait in a queue until the
// test runs them with Drain or DrainUntil, on the test thread, in posting order.
class QueueDispatcher : public engine::UiDispatcher {
public:
    QueueDispatcher() : m_uiThread(std::this_thread::get_id()) {}

    bool IsUiThread() const override { return std::this_thread::get_id() == m_uiThread; }
    void Post(std::function<void()> task) override;

    // Runs every queued task, including tasks those tasks post. Returns how many ran.
    int Drain();
    // Runs tasks as they arrive until done() is true; false if that did not happen within
    // timeoutMs (a safety net against a hanging test, not a timing check).
    bool DrainUntil(const std::function<bool()>& done, int timeoutMs = 20000);
    // Tasks waiting now.
    std::size_t Pending() const;

private:
    std::thread::id m_uiThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace parlix::test
