// UiDispatcher: how the UI-free core reaches the UI thread.
#pragma once

#include <functional>

namespace parlix::engine {

// The Qt layer posts to the main event loop; tests use a queue they drain by hand.
// Tasks posted from one thread run on the UI thread in the order they were posted.
class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;

    // True when the calling thread is the UI thread.
    virtual bool IsUiThread() const = 0;
    // Queues task to run on the UI thread and returns at once. Callable from any thread.
    virtual void Post(std::function<void()> task) = 0;
};

}  // namespace parlix::engine
