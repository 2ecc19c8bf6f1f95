// The UI thread's wait for a script that runs elsewhere, with the "Stop scripts" dialog.
#pragma once

#include <chrono>
#include <functional>

namespace parlix::scripting {

// After this long a waiting UI thread shows the dialog; shorter waits show nothing.
inline constexpr std::chrono::milliseconds kStopDialogDelay{400};

// Waits until finished() is true (asked every few milliseconds), processing the UI thread's
// events meanwhile: posted work (the script's calls, received lines, D-Bus calls) at once, the
// user's input not before kStopDialogDelay, when an application-modal dialog "A script is
// running" with a "Stop scripts" button appears; until the wait ends, the dialog is the only
// window that takes input, so nothing the user does reenters the waiting code. The button,
// Escape and the dialog's close button all stop every script (StopScriptsAndDropLines), and so
// does a request to close a window other than a dialog, which is refused meanwhile (closing it
// would destroy what the waiting script is using). A wait inside another wait shares its dialog. UI thread.
void WaitWithStopDialog(const std::function<bool()>& finished);

}  // namespace parlix::scripting
