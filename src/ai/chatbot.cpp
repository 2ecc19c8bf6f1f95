// The chatbot's worker: one request per handed-off message, answers posted to the UI thread.
#include "ai/chatbot.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "ai/answer_text.h"
#include "ai/conversation.h"
#include "ai/hourly_limit.h"
#include "ai/nick_manners.h"
#include "ai/service_address.h"
#include "ai/service_ask.h"
#include "ai/service_answer.h"
#include "ai/service_exchange.h"
#include "ai/service_request.h"
#include "ai/services.h"
#include "ai/start_refusal.h"
#include "commands/command_processor.h"
#include "engine/protocol/case_mapping.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "settings/ui_messages.h"

namespace parlix::ai {

namespace {

// Messages waiting while an answer is written: a few per nick, so a person who types on gets
// answers in order, and a bound for all nicks, so a crowd cannot queue an hour of requests.
constexpr std::size_t kQueuedPerNick = 3;
constexpr std::size_t kQueuedInAll = 12;
// A streamed answer is shown growing at most this often, however finely the service cuts it, so
// the UI thread has a few redraws a second to do and no more.
constexpr auto kGrowthInterval = std::chrono::milliseconds(150);

// Calls show with the answer so far, at most once per kGrowthInterval: the first growth at once.
std::function<void(const std::string&)> Paced(std::function<void(const std::string&)> show)
{
    return [show = std::move(show), last = std::optional<std::chrono::steady_clock::time_point>()](
               const std::string& soFar) mutable {
        const auto now = std::chrono::steady_clock::now();
        if (last && now - *last < kGrowthInterval) return;
        last = now;
        show(soFar);
    };
}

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

// Chatbots by their page, for the session hooks' hand-off. UI thread only.
std::map<const engine::ChatPageModel*, Chatbot*>& Registry()
{
    static std::map<const engine::ChatPageModel*, Chatbot*> registry;
    return registry;
}

// The nick as the server compares it, so "Bob" and "bob" share one conversation.
std::u16string NickKey(const engine::SERVER& session, std::u16string_view nick)
{
    std::u16string key(nick);
    const auto mapping = session.support.Mapping();
    for (char16_t& unit : key) unit = engine::FoldNameUnit(unit, mapping);
    return key;
}

// Every line of the answer begins with the prefix ("[bot] "), so people see who speaks.
std::string Prefixed(const std::string& answer, const std::string& prefix)
{
    if (prefix.empty()) return answer;
    std::string prefixed = prefix;
    for (const char c : answer) {
        prefixed += c;
        if (c == '\n') prefixed += prefix;
    }
    return prefixed;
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
    int Taken() const
    {
        std::lock_guard lock(m_mutex);
        return m_limit.Taken();
    }

private:
    mutable std::mutex m_mutex;
    HourlyLimit m_limit;
};

// What one Start made: a thread with the settings it was started with and its mailbox. Stop
// retires it: its request in flight is aborted and the thread ends on its own while the next
// Start makes a new worker, so a request that never ends cannot hold up the chatbot.
struct Chatbot::Worker {
    Worker(engine::ChatPageModel& page, SharedLimit& limit, ChatbotSettings settings, ServiceAddress address,
           std::uint64_t generation)
        : page(page), limit(limit), settings(std::move(settings)), address(std::move(address)), generation(generation)
    {
    }

    engine::ChatPageModel& page;  // outlives the chatbot, which joins every worker
    SharedLimit& limit;           // the chatbot's, likewise
    const ChatbotSettings settings;
    const ServiceAddress address;
    const std::uint64_t generation;  // tells this worker's reports from an earlier one's

    // A message taken for an answer, with its sender and the sender's folded nick.
    struct Pending {
        std::u16string nick;
        std::u16string key;
        std::string text;
    };

    // Guarded by mutex: the messages waiting for an answer, oldest first, whose message is being
    // answered (empty key: none), and whether that nick was forgotten while its answer was asked
    // for (the exchange then stays out of the conversation the user just cleared).
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Pending> queue;
    std::u16string answering;
    bool answeringForgotten = false;

    // What each nick and the chatbot said lately; dies with the worker, so Stop forgets it.
    Conversations conversations{settings.conversationMessages, settings.conversationTokens};

    // Set by Stop and by the destructor: the thread ends at its next wake-up, and a request in
    // flight ends at once (the HTTP client watches the flag).
    std::atomic<bool> stopped{false};
    std::atomic<bool> ended{false};  // the thread has returned, or is returning
    std::thread thread;              // UI thread only

    void Retire()
    {
        stopped = true;
        std::lock_guard lock(mutex);
        wake.notify_one();
    }
    // Queues the message unless its nick or the queue has no room. Under mutex.
    bool Queue(Pending message)
    {
        const auto waiting = std::ranges::count(queue, message.key, &Pending::key);
        if (static_cast<std::size_t>(waiting) >= kQueuedPerNick || queue.size() >= kQueuedInAll) return false;
        queue.push_back(std::move(message));
        wake.notify_one();
        return true;
    }
    void Work();
    void Answer(const Pending& message);
    void Tell(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments)
    {
        page.AddLine(nullptr, Notice(message, arguments));
    }
    void SendAnswer(const Pending& message, std::u16string answer);
    // Posted, never waited for, like every report of a worker to the UI thread.
    void Report(const std::u16string& nick, ChatbotActivity::Stage stage, std::u16string text = {});
    void RequestTaken();
    void TellNick(const std::u16string& nick, std::u16string line);
};

void Chatbot::Worker::Report(const std::u16string& nick, ChatbotActivity::Stage stage, std::u16string text)
{
    page.PostToUi([&page = page, generation = generation,
                   activity = ChatbotActivity{nick, stage, std::move(text)}] {
        if (const auto found = Registry().find(&page); found != Registry().end()) {
            found->second->ShowActivity(generation, activity);
        }
    });
}

void Chatbot::Worker::RequestTaken()
{
    page.PostToUi([&page = page] {
        const auto found = Registry().find(&page);
        if (found != Registry().end() && found->second->m_requestsChanged) found->second->m_requestsChanged();
    });
}

// The line goes where the question was asked: the nick's query, else the server window.
void Chatbot::Worker::TellNick(const std::u16string& nick, std::u16string line)
{
    page.PostToUi([&page = page, nick, line = std::move(line)] {
        const auto& session = page.Session();
        if (!session) return;
        std::shared_ptr<engine::IRCWINDOW> query;
        for (const auto& window : session->windows) {
            if (engine::AsQuery(window) && session->SameName(window->name, nick)) query = window;
        }
        page.AddLine(query, line);
    });
}

void Chatbot::Worker::Work()
{
    for (;;) {
        Pending next;
        {
            std::unique_lock lock(mutex);
            answering.clear();
            wake.wait(lock, [this] { return stopped || !queue.empty(); });
            if (stopped) break;
            next = std::move(queue.front());
            queue.pop_front();
            answering = next.key;
            answeringForgotten = false;
        }
        Answer(next);
    }
    ended = true;
}

void Chatbot::Worker::Answer(const Pending& message)
{
    if (!limit.Take(settings.maxRequestsPerHour)) {
        if (limit.TellRefusal()) Tell(settings::UiMessage::AiHourlyLimitReached, {Number(settings.maxRequestsPerHour)});
        return;
    }
    RequestTaken();
    Report(message.nick, ChatbotActivity::Stage::Asking);
    const std::string prefix = engine::ToUtf8(settings.answerPrefix);
    const auto grown = Paced([&](const std::string& soFar) {
        if (!stopped) Report(message.nick, ChatbotActivity::Stage::Writing, engine::ToUtf16(Prefixed(soFar, prefix)));
    });
    const Asked asked = Ask(settings, address, conversations.Recent(message.key), message.text, stopped, grown);
    // Stop, or closing the page, cut the request short: nothing to tell.
    if (stopped) return;
    if (!asked.answer) {
        Report(message.nick, ChatbotActivity::Stage::Finished);
        if (!asked.failure.empty()) TellNick(message.nick, Coloured(asked.failure));
        return;
    }
    // The conversation holds what the nick was sent, so the model sees the cut answer. Under the
    // mutex, so a Forget either sees this exchange or keeps it out.
    {
        std::lock_guard lock(mutex);
        if (!answeringForgotten) conversations.Add(message.key, PastExchange{message.text, *asked.answer});
    }
    SendAnswer(message, engine::ToUtf16(Prefixed(*asked.answer, engine::ToUtf8(settings.answerPrefix))));
}

void Chatbot::Worker::SendAnswer(const Pending& message, std::u16string answer)
{
    // Posted, never waited for: the UI thread may be destroying this chatbot and joining us.
    page.PostToUi([&page = page, generation = generation, nick = message.nick, key = message.key,
                   answer = std::move(answer)]() mutable {
        const auto& session = page.Session();
        if (!session) return;
        // How fast the nick replies to this answer tells a person from a program.
        if (const auto found = Registry().find(&page); found != Registry().end()) {
            found->second->m_manners->OnAnswerSent(key, found->second->m_now());
            found->second->ShowActivity(generation, {nick, ChatbotActivity::Stage::Finished, {}});
        }
        std::shared_ptr<engine::IRCWINDOWBASE> window;
        const auto exact = std::ranges::find(session->windows, nick, &engine::IRCWINDOW::name);
        if (exact != session->windows.end()) {
            window = *exact;
        } else {
            // The query was closed meanwhile: without a window the answer would go to whatever
            // window is selected, a channel perhaps.
            window = page.OpenQuery(nick);
        }
        // Behind what the user types and the earlier answers, bounded.
        if (window) commands::SendAnswer(session, std::move(answer), window);
    });
}

// The dialog's test request: a thread and the flag that aborts it.
struct Chatbot::Probe {
    std::atomic<bool> stopped{false};
    std::thread thread;

    ~Probe()
    {
        stopped = true;
        if (thread.joinable()) thread.join();  // aborted: returns at once
    }
};

// What the dialog's Test asks: short, so a paid service costs next to nothing.
constexpr std::string_view kTestMessage = "Say hello in five words.";

void Chatbot::TestService(ChatbotSettings chosen, std::function<void(std::u16string)> shown)
{
    m_probe.reset();
    ++m_probeNumber;
    m_probeShown = std::move(shown);
    const auto show = [this](std::u16string text) {
        if (m_probeShown) m_probeShown(std::move(text));
    };
    if (const auto refusal = StartRefusal(chosen)) return show(*refusal);
    if (!m_limit->Take(chosen.maxRequestsPerHour)) {
        return show(settings::FormatUiMessage(settings::UiMessage::AiHourlyLimitReached,
                                              {Number(chosen.maxRequestsPerHour)}));
    }
    if (m_requestsChanged) m_requestsChanged();
    m_probe = std::make_unique<Probe>();
    m_probe->thread = std::thread([&page = m_page, probe = m_probe.get(), number = m_probeNumber,
                                   chosen = std::move(chosen)] {
        const ServiceAddress address = *SplitServiceAddress(chosen.server);
        // Posted, never waited for; shown only by the chatbot that asked, while this test is
        // its latest one.
        const auto show = [&page, number](std::u16string text) {
            page.PostToUi([&page, number, text = std::move(text)]() mutable {
                const auto found = Registry().find(&page);
                if (found == Registry().end() || found->second->m_probeNumber != number) return;
                if (found->second->m_probeShown) found->second->m_probeShown(std::move(text));
            });
        };
        // A streamed answer grows in the dialog as it would in the query.
        const auto grown = Paced([&](const std::string& soFar) { show(engine::ToUtf16(soFar)); });
        const Asked asked = Ask(chosen, address, {}, kTestMessage, probe->stopped, grown);
        if (probe->stopped) return;
        show(asked.answer ? engine::ToUtf16(*asked.answer) : asked.failure);
    });
}

Chatbot::Chatbot(engine::ChatPageModel& page, std::function<Clock::time_point()> now)
    : m_page(page),
      m_limit(std::make_unique<SharedLimit>()),
      m_manners(std::make_unique<NickManners>()),
      m_now(std::move(now))
{
    Registry()[&page] = this;
}

Chatbot::~Chatbot()
{
    auto& registry = Registry();
    if (const auto found = registry.find(&m_page); found != registry.end() && found->second == this) {
        registry.erase(found);
    }
    m_probe.reset();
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
    m_worker = std::make_unique<Worker>(m_page, *m_limit, std::move(chosen), std::move(address), ++m_generation);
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
    // A fresh start knows nobody: the conversations went with the worker.
    m_manners->ForgetAll();
    FinishActivities();
    if (m_runningChanged) m_runningChanged();
}

void Chatbot::ShowActivity(std::uint64_t generation, const ChatbotActivity& activity)
{
    // A stopped worker's reports may still arrive: its requests were given up.
    if (!m_worker || m_worker->generation != generation) return;
    std::erase(m_underWay, activity.nick);
    if (activity.stage != ChatbotActivity::Stage::Finished) m_underWay.push_back(activity.nick);
    if (m_activityShown) m_activityShown(activity);
}

void Chatbot::FinishActivities()
{
    for (auto& nick : std::exchange(m_underWay, {})) {
        if (m_activityShown) m_activityShown({std::move(nick), ChatbotActivity::Stage::Finished, {}});
    }
}

void Chatbot::SetActivityShown(std::function<void(const ChatbotActivity&)> shown)
{
    m_activityShown = std::move(shown);
}

int Chatbot::RequestsThisHour() const
{
    return m_limit->Taken();
}

void Chatbot::SetRequestsChanged(std::function<void()> changed)
{
    m_requestsChanged = std::move(changed);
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
    const std::u16string key = NickKey(*session, senderNick);
    const auto& settings = worker->settings;
    switch (m_manners->OnMessage(key, settings.answersPerNickPerMinute, m_now())) {
    case NickManners::Verdict::Answer:
        break;
    case NickManners::Verdict::Looping:
        if (m_manners->TellOnce(key)) Tell(settings::UiMessage::AiNickLooping, {senderNick});
        return false;
    case NickManners::Verdict::OverRate:
        if (m_manners->TellOnce(key)) {
            Tell(settings::UiMessage::AiNickOverRate, {senderNick, Number(settings.answersPerNickPerMinute)});
        }
        return false;
    }
    bool queued = false;
    {
        std::lock_guard lock(worker->mutex);
        queued = worker->Queue({std::u16string(senderNick), key, std::string(utf8Text)});
    }
    if (queued) {
        m_manners->Accepted(key);
        return true;
    }
    m_manners->GiveBack(key);
    // A notice, never a message: no program answers a notice, so this cannot start a loop.
    if (m_manners->TellOnce(key)) {
        engine::SendProtocolLine(*session, u"NOTICE " + std::u16string(senderNick) + u" :" +
                                               settings::FormatUiMessage(settings::UiMessage::AiBusyNotice));
    }
    return false;
}

void Chatbot::Forget(std::u16string_view nick)
{
    const auto& session = m_page.Session();
    if (!session) return;
    const std::u16string key = NickKey(*session, nick);
    m_manners->Forget(key);
    if (m_worker) {
        std::lock_guard lock(m_worker->mutex);
        m_worker->conversations.Forget(key);
        if (m_worker->answering == key) m_worker->answeringForgotten = true;
    }
    Tell(settings::UiMessage::AiConversationForgotten, {nick});
}

void Chatbot::Tell(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments)
{
    m_page.AddLine(nullptr, Notice(message, arguments));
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
