// The one way other threads reach a session's UI thread (scripts, the chatbot, automation calls).
#pragma once

#include <functional>
#include <memory>

namespace parlix::engine {

class SERVER;

// Runs work on the UI thread of the session's page and waits for it: at once when called on the
// UI thread (or, there, without a session or page). Elsewhere it gives up (false) when the session
// has no page or its page is closing before the work started, so a waiting thread never blocks
// closing the session. Any thread; session may be null.
bool RunOnSessionUi(const std::shared_ptr<SERVER>& session, const std::function<void()>& work);

// Records the calling thread as the program's UI thread (the app at start-up; tests whose thread
// plays the UI thread).
void MarkUiThread();
// True on the thread recorded by MarkUiThread. Any thread.
bool OnUiThread();

}  // namespace parlix::engine
