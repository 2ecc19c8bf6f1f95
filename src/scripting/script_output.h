// Where scripts show things: message boxes and lines in the server window, always on the UI thread.
#pragma once

#include <memory>
#include <string>

namespace parlix::engine {
class SERVER;
}

namespace parlix::scripting {

// Shows a message box through the desktop services, on the UI thread. In a run that a trigger
// started (the run open on the calling thread; without one, any thread but the UI thread) nothing
// waits for the user, so a received line can never hold the session: the box is queued on the UI
// thread and this returns at once, and while such a box of the session is still open, further
// messages go to its server window as lines instead of a stream of boxes. In any other run
// (typed, a call from another process) the box is modal and this returns once the user closed it. False when
// nothing was shown (no desktop services, or a session thread gave up because its page is
// closing). Any thread; session may be null (then only the UI thread can show it).
bool ShowScriptMessage(const std::shared_ptr<engine::SERVER>& session, const std::u16string& title,
                       const std::u16string& text);

// Adds a line to the session's server window. False without a session or page, or when the page
// is closing. Every line goes to the script log too (an error when it starts in red), as do
// message boxes and error lines. Any thread.
bool AddServerLine(const std::shared_ptr<engine::SERVER>& session, const std::u16string& text);

// A script's error in the server window, "Script error: description - (line:column)" in red, for
// runs that must not open a box (those a trigger started). At most a few such lines per session in a short time (a remote
// user repeating a line that makes a script fail must not flood the window); the others are
// dropped. Any thread.
void AddScriptErrorLine(const std::shared_ptr<engine::SERVER>& session, const std::u16string& error);

}  // namespace parlix::scripting
