// Where scripts show things: message boxes and lines in the server window, always on the UI thread.
#pragma once

#include <memory>
#include <string>

namespace parlix::engine {
class SERVER;
}

namespace parlix::scripting {

// Shows a message box through the desktop services, on the UI thread: at once when called there,
// else through the session's page, waiting until the user closed it. False when it was not shown
// (no desktop services, or a session thread gave up because its page is closing). Any thread;
// session may be null (then only the UI thread can show it).
bool ShowScriptMessage(const std::shared_ptr<engine::SERVER>& session, const std::u16string& title,
                       const std::u16string& text);

// Adds a line to the session's server window. False without a session or page, or when the page
// is closing. Any thread.
bool AddServerLine(const std::shared_ptr<engine::SERVER>& session, const std::u16string& text);

}  // namespace parlix::scripting
