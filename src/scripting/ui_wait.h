// How the UI thread waits for a script that runs elsewhere: a typed run's JavaScript engine on a
// thread of its own, a PowerShell child.
#pragma once

#include <functional>

namespace parlix::scripting {

// Runs until finished() is true, asking it every few milliseconds; meanwhile the UI thread goes
// on serving what is posted to it (the script's own calls, received lines) and lets the user
// stop the scripts. The Qt layer installs one; null removes it.
using UiWaiter = std::function<void(const std::function<bool()>& finished)>;
void SetUiWaiter(UiWaiter waiter);

// UI thread: returns once finished() is true. No run of scripts is open on the UI thread
// meanwhile, so what it serves for others is not counted against the waiting run. Without a
// waiter it only polls.
void WaitOnUi(const std::function<bool()>& finished);

// True while the UI thread is inside WaitOnUi: ending the program or closing a window must then
// wait until the script has returned. UI thread.
bool UiThreadWaiting();

}  // namespace parlix::scripting
