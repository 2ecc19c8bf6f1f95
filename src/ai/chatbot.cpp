// The chatbot's worker: one request per handed-off message, answers posted to the UI thread.
#include "ai/chatbot.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "ai/answer_text.h"
#include "ai/hourly_limit.h"
#include "ai/service_address.h"
#include "ai/service_answer.h"
#include "ai/service_exchange.h"
#include "ai/service_request.h"
#include "ai/services.h"
#include "ai/start_refusal.h"
#include "commands/command_processor.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "settings/ui_messages.h"

namespace parlix::ai {

namespace {

// The service's own words in a failure line stay short.
constexpr std::size_t kMaxErrorChars = 200;

std::u16string Coloured(std::u16string text)
{
    return u"\x03" u"04" + std::move(text);
}

std::u16string Notice(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments)
{
    return Coloured(settings::FormatUiMessage(message, arguments));
}

std::u16string Number(long long value)
{
    return engine::ToUtf16(std::to_string(value));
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

bool IsBlank(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\n'; });
}

settings::UiMessage FaultLine(ReplyFault fault)
{
    switch (fault) {
    case ReplyFault::NotUtf8:
        return settings::UiMessage::AiReplyNotUtf8;
    case ReplyFault::CutOff:
        return settings::UiMessage::AiReplyCutOff;
    case ReplyFault::NotJson:
        return settings::UiMessage::AiReplyNotJson;
    case ReplyFault::None:
    case ReplyFault::NoAnswer:
        break;
    }
    return settings::UiMessage::AiReplyWithoutAnswer;
}

// Chatbots by their page, for the session hooks' hand-off. UI thread only.
std::map<const engine::ChatPageModel*, Chatbot*>& Registry()
{
    static std::map<const engine::ChatPageModel*, Chatbot*> registry;
    return registry;
}

}  // namespace

// The hourly cap outlives Stop and Start, so restarting does not reset it. A retired worker may
// still be returning while the next one runs: one lock, held for one call.
class Chatbot::SharedLimit {
public:
    bool Take(int maximum)
    {
        std::lock_guard lock(m_mutex);
        return m_limit.Take(maximum);
    }
    bool TellRefusal()
    {
        std::lock_guard lock(m_mutex);
        return m_limit.TellRefusal();
    }

private:
    std::mutex m_mutex;
    HourlyLimit m_limit;
};

// What one Start made: a thread with the settings it was started with and its mailbox. Stop
// retires it: its request in flight is aborted and the thread ends on its own while the next
// Start makes a new worker, so a request that never ends cannot hold up the chatbot.
struct Chatbot::Worker {
    Worker(engine::ChatPageModel& page, SharedLimit& limit, ChatbotSettings settings, ServiceAddress address)
        : page(page), limit(limit), settings(std::move(settings)), address(std::move(address))
    {
    }

    engine::ChatPageModel& page;  // outlives the chatbot, which joins every worker
    SharedLimit& limit;           // the chatbot's, likewise
    const ChatbotSettings settings;
    const ServiceAddress address;

    // Guarded by mutex: the message waiting for an answer and its sender, and the wake-up flag
    // (an auto-reset event: one signal wakes the worker once, signals while it is busy collapse).
    std::mutex mutex;
    std::condition_variable wake;
    bool signalled = false;
    std::string pending;
    std::u16string targetNick;

    // Set by Stop and by the destructor: the thread ends at its next wake-up, and a request in
    // flight ends at once (the HTTP client watches the flag).
    std::atomic<bool> stopped{false};
    std::atomic<bool> ended{false};  // the thread has returned, or is returning
    std::thread thread;              // UI thread only

    void Retire()
    {
        stopped = true;
        std::lock_guard lock(mutex);
        Signal();
    }
    void Signal()
    {
        signalled = true;
        wake.notify_one();
    }
    void Work();
    void Answer(const std::string& message, const std::u16string& nick);
    void Tell(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments)
    {
        page.AddLine(nullptr, Notice(message, arguments));
    }
    void SendAnswer(const std::u16string& nick, std::u16string answer);
};

void Chatbot::Worker::Work()
{
    for (;;) {
        std::string message;
        std::u16string nick;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return signalled; });
            signalled = false;
            if (stopped) break;
            if (pending.empty()) continue;
            message = pending;
            nick = targetNick;
        }
        Answer(message, nick);
        // Whatever arrived while this message was answered is dropped with it.
        std::lock_guard lock(mutex);
        pending.clear();
    }
    ended = true;
}

void Chatbot::Worker::Answer(const std::string& message, const std::u16string& nick)
{
    if (!limit.Take(settings.maxRequestsPerHour)) {
        if (limit.TellRefusal()) Tell(settings::UiMessage::AiHourlyLimitReached, {Number(settings.maxRequestsPerHour)});
        return;
    }
    const Service service = ServiceOf(settings.server);
    const std::string body = RequestBody(service, message, settings.model);
    const ServiceReply reply =
        Exchange(address, RequestPath(service, address.path, settings.model),
                 RequestHeaders(service, body.size(), settings.key), body,
                 std::chrono::seconds(std::max(settings.requestTimeoutSeconds, 1)), stopped);
    // Stop, or closing the page, cut the request short: nothing to tell.
    if (stopped) return;
    const std::u16string& host = address.host;
    switch (reply.outcome) {
    case ServiceReply::Outcome::Read:
        break;
    case ServiceReply::Outcome::Unreachable:
        Tell(settings::UiMessage::AiServiceUnreachable, {host});
        return;
    case ServiceReply::Outcome::TooLarge:
        Tell(settings::UiMessage::AiReplyTooLarge, {host, Number(kMaxReplyBytes / (1024 * 1024))});
        return;
    case ServiceReply::Outcome::CutOff:
        Tell(settings::UiMessage::AiReplyCutOff, {host});
        return;
    case ServiceReply::Outcome::TimedOut:
        Tell(settings::UiMessage::AiRequestTimedOut, {host, Number(settings.requestTimeoutSeconds)});
        return;
    case ServiceReply::Outcome::Aborted:
        return;
    }
    if (const auto answer = AnswerOf(service, reply.body)) {
        std::string sendable = SendableAnswer(*answer);
        if (IsBlank(sendable)) {
            Tell(settings::UiMessage::AiReplyWithoutAnswer, {host});
        } else {
            SendAnswer(nick, engine::ToUtf16(sendable));
        }
        return;
    }
    // "HTTP 401 – Incorrect API key provided", so a wrong key does not look like a quiet channel.
    std::u16string why = reply.status >= 400 ? u"HTTP " + Number(reply.status) : u"";
    if (const auto error = ErrorMessageOf(reply.body)) {
        why += (why.empty() ? u"" : u" – ") + ShownError(*error, settings.key);
    }
    if (!why.empty()) {
        Tell(settings::UiMessage::AiServiceError, {host, why});
        return;
    }
    Tell(FaultLine(FaultOf(service, reply.body)), {host});
}

void Chatbot::Worker::SendAnswer(const std::u16string& nick, std::u16string answer)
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

Chatbot::Chatbot(engine::ChatPageModel& page) : m_page(page), m_limit(std::make_unique<SharedLimit>())
{
    Registry()[&page] = this;
}

Chatbot::~Chatbot()
{
    auto& registry = Registry();
    if (const auto found = registry.find(&m_page); found != registry.end() && found->second == this) {
        registry.erase(found);
    }
    if (m_worker) m_retired.push_back(std::move(m_worker));
    for (const auto& worker : m_retired) worker->Retire();
    for (const auto& worker : m_retired) worker->thread.join();
}

bool Chatbot::Running() const
{
    return m_worker != nullptr;
}

bool Chatbot::Start(ChatbotSettings chosen)
{
    if (m_worker) return true;
    if (const auto refusal = StartRefusal(chosen)) {
        m_page.AddLine(nullptr, Coloured(*refusal));
        return false;
    }
    JoinEndedWorkers();
    ServiceAddress address = *SplitServiceAddress(chosen.server);
    m_worker = std::make_unique<Worker>(m_page, *m_limit, std::move(chosen), std::move(address));
    m_worker->thread = std::thread([worker = m_worker.get()] { worker->Work(); });
    if (m_runningChanged) m_runningChanged();
    return true;
}

void Chatbot::Stop()
{
    if (!m_worker) return;
    // What the last answer still has waiting to be sent goes with it.
    if (const auto& session = m_page.Session()) commands::DropAnswerLines(*session);
    m_worker->Retire();
    m_retired.push_back(std::move(m_worker));
    if (m_runningChanged) m_runningChanged();
}

void Chatbot::JoinEndedWorkers()
{
    std::erase_if(m_retired, [](const std::unique_ptr<Worker>& worker) {
        if (!worker->ended) return false;
        worker->thread.join();  // it is returning: at once
        return true;
    });
}

bool Chatbot::HandOff(std::u16string_view senderNick, std::string_view utf8Text, bool live)
{
    Worker* worker = m_worker.get();
    const auto& session = m_page.Session();
    if (!worker || !session || !live) return false;
    if (session->SameName(senderNick, session->Identity().nick)) return false;
    const auto& allowed = worker->settings.answerOnly;
    const bool mayAnswer = allowed.empty() || std::ranges::any_of(allowed, [&](const std::u16string& nick) {
                               return session->SameName(nick, senderNick);
                           });
    if (!mayAnswer) return false;
    std::lock_guard lock(worker->mutex);
    worker->pending = utf8Text;
    worker->targetNick = senderNick;
    worker->Signal();
    return true;
}

void Chatbot::SetRunningChanged(std::function<void()> changed)
{
    m_runningChanged = std::move(changed);
}

bool HandOffPrivateMessage(const engine::ChatPageModel& page, std::u16string_view senderNick,
                           std::string_view utf8Text, bool live)
{
    const auto& registry = Registry();
    const auto found = registry.find(&page);
    if (found == registry.end()) return false;
    found->second->HandOff(senderNick, utf8Text, live);
    return true;
}

}  // namespace parlix::ai
