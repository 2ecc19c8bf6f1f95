// Reaching the UI thread from any thread through the Qt main event loop.
#pragma once

#include "engine/session/ui_dispatcher.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace parlix::app {

// Remembers the calling thread as the UI thread. The entry calls it first thing, before any
// other thread exists, so later reads need no lock.
void RecordUiThread();
// The thread recorded by RecordUiThread (a default id before that).
std::thread::id UiThreadId();

// UiDispatcher on Qt: tasks run on the UI thread's event loop in the order they were posted.
// They wait in a queue of their own, which one low-priority event at a time drains for a few
// milliseconds before it gives the loop back: a flood of posted reads then never keeps timers,
// input and painting waiting longer than that slice, as one Qt event per task would (the loop
// runs every event queued when it starts before it looks at anything else). A task that turns
// the event loop inside (a script's message box) still has the tasks behind it run meanwhile.
// Tasks still queued when the dispatcher is destroyed are dropped, like posts to a dispatcher
// queue that is shutting down.
class QtUiDispatcher : public engine::UiDispatcher {
public:
    // Must be made on the UI thread, after RecordUiThread.
    QtUiDispatcher();
    ~QtUiDispatcher() override;

    bool IsUiThread() const override;
    void Post(std::function<void()> task) override;

private:
    class Receiver;
    // Runs queued tasks until the queue is empty or the slice is over (UI thread).
    void Drain();
    // With m_mutex held: makes sure a drain event is on its way.
    void PostDrainLocked();

    std::mutex m_mutex;  // guards the two below
    std::deque<std::function<void()>> m_tasks;
    bool m_drainPosted = false;
    // Last, so it goes first: a drain event still queued for it is then dropped.
    std::unique_ptr<QObject> m_receiver;
};

}  // namespace parlix::app
