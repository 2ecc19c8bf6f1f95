// The one thread that runs the keyring's jobs, with an event loop of its own.
#pragma once

#include <functional>

namespace parlix::settings_qt {

// The keychain library queues every job of the process in one object that lives on the thread
// that ran the first job, and finishes each job through that thread's event loop. So the jobs
// run on one thread that lasts as long as the application object: started on first use,
// stopped when the application object goes. Its own event loop lets any thread, the UI thread
// included, wait for a job without the UI thread having to serve it.
class KeyringThread {
public:
    // Runs task on the keyring thread; false (task dropped) when the thread is not running,
    // before the application object exists or after it is gone.
    static bool Post(std::function<void()> task);
};

}  // namespace parlix::settings_qt
