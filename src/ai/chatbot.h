// The chatbot of one chat page: private messages to a hosted language model, answers back.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ai/chatbot_settings.h"
#include "settings/ui_messages.h"

namespace parlix::engine {
class ChatPageModel;
}

namespace parlix::ai {

class NickManners;

// What the chatbot is doing for one nick, for that nick's query window to show.
struct ChatbotActivity {
    enum class Stage {
        Asking,    // a request for the nick's message is under way
        Writing,   // a streamed answer is growing: text holds it so far (not sent yet)
        Finished,  // answered, failed or given up: nothing more to show
    };
    std::u16string nick;
    Stage stage = Stage::Finished;
    std::u16string text;  // Writing: the answer so far, as it would be sent (UTF-16)
};

// Owned by the chat page (UI thread), which outlives it. Start, Stop, Running and HandOff run on
// the UI thread (HandOff from the received-message handlers). A worker thread never waits for
// the UI thread: answers and notices are posted to it (ChatPageModel::PostToUi and AddLine), so
// destroying the chatbot on the UI thread, which aborts the requests in flight and joins the
// workers, cannot deadlock.
class Chatbot {
public:
    using Clock = std::chrono::steady_clock;
    // now: the clock of the manners per nick (tests play people who take their time).
    explicit Chatbot(engine::ChatPageModel& page, std::function<Clock::time_point()> now = Clock::now);
    ~Chatbot();
    Chatbot(const Chatbot&) = delete;
    Chatbot& operator=(const Chatbot&) = delete;

    bool Running() const;
    // Starts a new worker with these settings; true once running (also when it ran already).
    // Settings that StartRefusal refuses start nothing: the server window says why.
    bool Start(ChatbotSettings settings);
    // The toggle while running: a request in flight is aborted at once (its answer is never
    // sent) and the worker ends; a Start right after makes a fresh worker.
    void Stop();
    // A plain private message to us from senderNick (UTF-8 text); live is false for one that a
    // server or bouncer plays back (see engine::InboundHooks). Taken (true) only while running,
    // when live, from a sender on the "Answer only" list (when it is not empty) and never from
    // our own nick.
    //
    // The nick's last messages and answers go with its next message (ChatbotSettings). While an
    // answer is written, a few further messages per nick wait their turn; beyond that the nick
    // is told "busy" once, by notice. A nick over its answers of the minute, or one that replies
    // within a second to our answers twice in a row (a program echoing us), is not answered,
    // and the server window says so once (NickManners), as it says the hourly cap once.
    //
    // Every request that ends without an answer (no connection, an error reply, the time limit,
    // a reply too large, cut off, not JSON, a broken stream or without an answer) is told in one
    // line in the nick's query window (the server window when none is open), so the user sees
    // it where the question was asked.
    bool HandOff(std::u16string_view senderNick, std::string_view utf8Text, bool live);
    // Forgets the conversation with the nick, and what the manners knew of it; Stop forgets all.
    void Forget(std::u16string_view nick);
    // The dialog's Test: one short request with these settings on a thread of its own, counted
    // against the hourly cap; shown gets a streamed answer as it grows, then the answer or the
    // line that says why there is none, on
    // the UI thread (never after the chatbot is gone). A test still running is given up.
    void TestService(ChatbotSettings settings, std::function<void(std::u16string)> shown);
    // Called on the UI thread whenever Running() changes.
    void SetRunningChanged(std::function<void()> changed);
    // Called on the UI thread as requests start, grow and end (only for the running worker's:
    // Stop ends them all, with a Finished for each nick that had one under way).
    void SetActivityShown(std::function<void(const ChatbotActivity&)> shown);
    // Requests sent to the service in the last hour (Test's included), and a call on the UI
    // thread whenever one more was sent.
    int RequestsThisHour() const;
    void SetRequestsChanged(std::function<void()> changed);

private:
    class SharedLimit;
    struct Worker;
    void JoinEndedWorkers();
    void Tell(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments);
    // UI thread: what a worker reports, shown only while it is the running one.
    void ShowActivity(std::uint64_t generation, const ChatbotActivity& activity);
    void FinishActivities();

    engine::ChatPageModel& m_page;
    std::unique_ptr<SharedLimit> m_limit;
    std::unique_ptr<NickManners> m_manners;  // UI thread only
    std::function<Clock::time_point()> m_now;
    struct Probe;
    std::unique_ptr<Probe> m_probe;  // the dialog's test in flight, or its ended thread
    std::function<void(std::u16string)> m_probeShown;
    std::uint64_t m_probeNumber = 0;  // which test's result may still be shown
    std::unique_ptr<Worker> m_worker;                 // the running one; null when stopped
    std::vector<std::unique_ptr<Worker>> m_retired;  // stopped, ending on their own
    std::uint64_t m_generation = 0;                   // the running worker's number
    std::function<void()> m_runningChanged;
    std::function<void(const ChatbotActivity&)> m_activityShown;
    std::vector<std::u16string> m_underWay;  // nicks with an activity shown and not finished
    std::function<void()> m_requestsChanged;
};

// The session hooks' hand-off of a plain private message to us: gives it to the chatbot of that
// page (each chatbot registers its page while it lives). False when the page has none. UI thread.
bool HandOffPrivateMessage(const engine::ChatPageModel& page, std::u16string_view senderNick,
                           std::string_view utf8Text, bool live);

}  // namespace parlix::ai
