// The chatbot's worker: one request per handed-off message, answers posted to the UI thread.
#include "ai/chatbot.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "ai/hourly_limit.h"
#include "ai/service_address.h"
#include "ai/service_answer.h"
#include "ai/service_exchange.h"
#include "ai/service_request.h"
#include "ai/services.h"
#include "commands/command_processor.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "settings/ui_messages.h"

namespace parlix::ai {

namespace {

// The service's own words in a failure line stay short.
constexpr std::size_t kMaxErrorChars = 200;

// What the worker needs for one message, copied under the lock.
struct Job {
    std::string message;
    std::u16string targetNick;
    ChatbotSettings settings;
    ServiceAddress address;
};

std::u16string Notice(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments)
{
    return u"\x03" u"04" + settings::FormatUiMessage(message, arguments);
}

// The service's error message made fit for the server window: the key, should a service echo
// it, never shows; line breaks and other control characters become blanks; and it is cut.
std::u16string ShownError(std::string_view utf8, std::u16string_view key)
{
    std::u16string text = engine::ToUtf16(utf8);
    for (auto at = key.empty() ? std::u16string::npos : text.find(key); at != std::u16string::npos;
         at = text.find(key, at + 3)) {
        text.replace(at, key.size(), u"***");
    }
    std::replace_if(text.begin(), text.end(), [](char16_t c) { return c < u' ' || c == u'\x7f'; }, u' ');
    if (text.size() > kMaxErrorChars) {
        std::size_t cut = kMaxErrorChars;
        if (text[cut] >= 0xDC00 && text[cut] <= 0xDFFF) --cut;  // keep a surrogate pair whole
        text.resize(cut);
        text += u"…";
    }
    return text;
}

// Chatbots by their page, for the session hooks' hand-off. UI thread only.
std::map<const engine::ChatPageModel*, Chatbot*>& Registry()
{
    static std::map<const engine::ChatPageModel*, Chatbot*> registry;
    return registry;
}

}  // namespace

struct Chatbot::State {
    explicit State(engine::ChatPageModel& page) : page(page) {}

    // Guarded by mutex: the message waiting for an answer and its sender, the wake-up flag (an
    // auto-reset event: one signal wakes the worker once, signals while it is busy collapse),
    // what the next request is made with, and whether the worker has ended.
    std::mutex mutex;
    std::condition_variable wake;
    bool signalled = false;
    std::string pending;
    std::u16string targetNick;
    ChatbotSettings settings;
    ServiceAddress address;
    bool workerEnded = true;

    std::atomic<bool> running{false};
    // Set by the destructor: a request in flight ends at its next progress report.
    std::atomic<bool> abort{false};

    engine::ChatPageModel& page;  // outlives the chatbot, which joins the worker
    HourlyLimit limit;            // the worker's alone
    std::thread worker;           // UI thread only
    std::function<void()> runningChanged;  // UI thread only

    void Signal()
    {
        signalled = true;
        wake.notify_one();
    }
    void Work();
    void Answer(const Job& job);
    void SendAnswer(const std::u16string& targetNick, std::u16string answer);
};

void Chatbot::State::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return signalled; });
            signalled = false;
            if (!running) {
                workerEnded = true;
                return;
            }
            if (pending.empty()) continue;
            job = Job{pending, targetNick, settings, address};
        }
        Answer(job);
        // Whatever arrived while this message was answered is dropped with it.
        std::lock_guard lock(mutex);
        pending.clear();
    }
}

void Chatbot::State::Answer(const Job& job)
{
    const ChatbotSettings& chosen = job.settings;
    if (!limit.Take(chosen.maxRequestsPerHour)) {
        if (limit.TellRefusal()) {
            page.AddLine(nullptr, Notice(settings::UiMessage::AiHourlyLimitReached,
                                         {engine::ToUtf16(std::to_string(chosen.maxRequestsPerHour))}));
        }
        return;
    }
    const Service service = ServiceOf(chosen.server);
    const std::string body = RequestBody(service, job.message, chosen.model);
    const ServiceReply reply = Exchange(job.address, RequestPath(service, job.address.path, chosen.model),
                                        RequestHeaders(service, body.size(), chosen.key), body, abort);
    // Closing the page cut the request short: nothing to tell.
    if (abort) return;
    switch (reply.outcome) {
    case ServiceReply::Outcome::Read:
        break;
    case ServiceReply::Outcome::Unreachable:
        page.AddLine(nullptr, Notice(settings::UiMessage::AiServiceUnreachable, {job.address.host}));
        return;
    case ServiceReply::Outcome::TooLarge:
    case ServiceReply::Outcome::Aborted:
        return;
    }
    if (auto answer = AnswerOf(service, reply.body)) {
        SendAnswer(job.targetNick, engine::ToUtf16(*answer));
        return;
    }
    // "HTTP 401 – Incorrect API key provided", so a wrong key does not look like a quiet channel.
    std::u16string why = reply.status >= 400 ? u"HTTP " + engine::ToUtf16(std::to_string(reply.status)) : u"";
    if (const auto error = ErrorMessageOf(reply.body)) {
        why += (why.empty() ? u"" : u" – ") + ShownError(*error, chosen.key);
    }
    if (!why.empty()) page.AddLine(nullptr, Notice(settings::UiMessage::AiServiceError, {job.address.host, why}));
}

void Chatbot::State::SendAnswer(const std::u16string& nick, std::u16string answer)
{
    // Posted, never waited for: the UI thread may be destroying this chatbot and joining us.
    page.PostToUi([&page = page, nick, answer = std::move(answer)]() mutable {
        const auto& session = page.Session();
        if (!session) return;
        std::shared_ptr<engine::IRCWINDOWBASE> window;
        const auto exact = std::ranges::find(session->windows, nick, &engine::IRCWINDOW::name);
        if (exact != session->windows.end()) {
            window = *exact;
        } else {
            // The query was closed meanwhile: without a window the answer would go to whatever
            // window is selected, a channel perhaps.
            window = page.OpenQuery(nick);
        }
        // Behind what the user types and bounded; what the last answer still has waiting goes.
        if (window) commands::SendAnswer(session, std::move(answer), window);
    });
}

Chatbot::Chatbot(engine::ChatPageModel& page) : m_state(std::make_shared<State>(page))
{
    Registry()[&page] = this;
}

Chatbot::~Chatbot()
{
    auto& registry = Registry();
    if (const auto found = registry.find(&m_state->page); found != registry.end() && found->second == this) {
        registry.erase(found);
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->running = false;
        m_state->Signal();
    }
    m_state->abort = true;
    if (m_state->worker.joinable()) m_state->worker.join();
}

bool Chatbot::Running() const
{
    return m_state->running;
}

void Chatbot::Start(ChatbotSettings settings)
{
    auto& state = *m_state;
    if (state.running) return;
    const auto address = SplitServiceAddress(settings.server);
    if (!address) {
        state.page.AddLine(nullptr, Notice(settings::UiMessage::AiAddressNotValid, {settings.server}));
        return;
    }
    bool workerGoesOn = false;
    {
        std::lock_guard lock(state.mutex);
        state.settings = std::move(settings);
        state.address = *address;
        state.running = true;
        // A worker stopped during a request is still finishing it: it goes on with these settings.
        workerGoesOn = !state.workerEnded;
        state.workerEnded = false;
    }
    if (!workerGoesOn) {
        if (state.worker.joinable()) state.worker.join();  // it has ended, or is returning now
        state.worker = std::thread([s = m_state] { s->Work(); });
    }
    if (state.runningChanged) state.runningChanged();
}

void Chatbot::Stop()
{
    if (!m_state->running) return;
    if (const auto& session = m_state->page.Session()) commands::DropAnswerLines(*session);
    {
        std::lock_guard lock(m_state->mutex);
        m_state->running = false;
        m_state->Signal();
    }
    if (m_state->runningChanged) m_state->runningChanged();
}

void Chatbot::HandOff(std::u16string_view senderNick, std::string_view utf8Text)
{
    auto& state = *m_state;
    const auto& session = state.page.Session();
    if (!state.running || !session) return;
    if (session->SameName(senderNick, session->Identity().nick)) return;
    std::lock_guard lock(state.mutex);
    const auto& allowed = state.settings.answerOnly;
    const bool mayAnswer = allowed.empty() || std::ranges::any_of(allowed, [&](const std::u16string& nick) {
                               return session->SameName(nick, senderNick);
                           });
    if (!mayAnswer) return;
    state.pending = utf8Text;
    state.targetNick = senderNick;
    state.Signal();
}

void Chatbot::SetRunningChanged(std::function<void()> changed)
{
    m_state->runningChanged = std::move(changed);
}

bool HandOffPrivateMessage(const engine::ChatPageModel& page, std::u16string_view senderNick,
                           std::string_view utf8Text)
{
    const auto& registry = Registry();
    const auto found = registry.find(&page);
    if (found == registry.end()) return false;
    found->second->HandOff(senderNick, utf8Text);
    return true;
}

}  // namespace parlix::ai
