// The state a chat page shares with its posted tasks and waiting threads.
#pragma once

#include <condition_variable>
#include <mutex>

#include "engine/session/chat_page_model.h"

namespace parlix::engine {

// Shared with posted tasks and waiting threads, so both can outlive the page safely. page and
// closing are written under mutex, on the UI thread only, so the UI thread (posted tasks) reads
// them without it; waiting threads read them under mutex.
struct ChatPageModel::Control {
    std::mutex mutex;
    std::condition_variable changed;
    bool closing = false;   // the session is closed for good
    bool stopping = false;  // the current connection is being ended and its thread joined
    ChatPageModel* page = nullptr;
};

}  // namespace parlix::engine
