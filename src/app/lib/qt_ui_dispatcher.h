// Reaching the UI thread from any thread through the Qt main event loop.
#pragma once

#include "engine/session/ui_dispatcher.h"

#include <QObject>

#include <memory>
#include <thread>

namespace parlix::app {

// Remembers the calling thread as the UI thread. The entry calls it first thing, before any
// other thread exists, so later reads need no lock.
void RecordUiThread();
// The thread recorded by RecordUiThread (a default id before that).
std::thread::id UiThreadId();

// UiDispatcher on Qt: tasks are queued to an object of the UI thread and run by its event
// loop in the order they were posted. Tasks still queued when the dispatcher is destroyed
// are dropped, like posts to a dispatcher queue that is shutting down.
class QtUiDispatcher : public engine::UiDispatcher {
public:
    // Must be made on the UI thread, after RecordUiThread.
    QtUiDispatcher();
    ~QtUiDispatcher() override;

    bool IsUiThread() const override;
    void Post(std::function<void()> task) override;

private:
    std::unique_ptr<QObject> m_receiver;
};

}  // namespace parlix::app
