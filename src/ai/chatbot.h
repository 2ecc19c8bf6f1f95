// The chatbot of one chat page: private messages to a hosted language model, answers back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ai/chatbot_settings.h"

namespace parlix::engine {
class ChatPageModel;
}

namespace parlix::ai {

// Owned by the chat page (UI thread), which outlives it. Start and Stop run on the UI thread;
// HandOff on the thread of the received-message handlers (the UI thread). The worker thread
// never waits for the UI thread: answers and notices are posted to it (ChatPageModel::PostToUi
// and AddLine), so destroying the chatbot on the UI thread, which aborts a request in flight and
// joins the worker, cannot deadlock.
class Chatbot {
public:
    explicit Chatbot(engine::ChatPageModel& page);
    ~Chatbot();
    Chatbot(const Chatbot&) = delete;
    Chatbot& operator=(const Chatbot&) = delete;

    bool Running() const;
    // Starts the worker with these settings (does nothing while running).
    void Start(ChatbotSettings settings);
    // The toggle while running: the worker ends at its next wake-up; a request in flight is
    // finished first and its answer still sent.
    void Stop();
    // A plain private message to us from senderNick (UTF-8 text). Taken only while running and
    // when the sender may be answered; a message arriving while the worker answers another is
    // discarded when the worker finishes.
    void HandOff(std::u16string_view senderNick, std::string_view utf8Text);
    // Called on the UI thread whenever Running() changes.
    void SetRunningChanged(std::function<void()> changed);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The session hooks' hand-off of a plain private message to us: gives it to the chatbot of that
// page (each chatbot registers its page while it lives). False when the page has none. UI thread.
bool HandOffPrivateMessage(const engine::ChatPageModel& page, std::u16string_view senderNick,
                           std::string_view utf8Text);

}  // namespace parlix::ai
