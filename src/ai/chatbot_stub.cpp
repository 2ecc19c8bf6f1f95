// Temporary stand-in for the chatbot module until its implementation is merged (no worker).
#include <atomic>
#include <map>
#include <mutex>

#include "ai/chatbot.h"
#include "ai/services.h"
#include "settings/settings_store.h"

namespace parlix::ai {

// Keeps a chatbot's on/off state without doing any work for it: Start and Stop flip a flag and
// report the change, and HandOff drops the message. Each Chatbot enters itself in g_bots under its
// page and leaves in its destructor; g_mutex guards that map. The settings functions go straight
// to the store by key name.
struct Chatbot::State {
    std::atomic<bool> running{false};
    std::function<void()> changed;
};

namespace {
std::mutex g_mutex;
std::map<engine::ChatPageModel*, Chatbot*> g_bots;
}  // namespace

Chatbot::Chatbot(engine::ChatPageModel& page) : m_state(std::make_shared<State>())
{
    std::lock_guard lock(g_mutex);
    g_bots[&page] = this;
}

Chatbot::~Chatbot()
{
    std::lock_guard lock(g_mutex);
    // Searched by value because the page isn't kept; an entry that a later chatbot has set for the
    // same page stays.
    std::erase_if(g_bots, [this](const auto& entry) { return entry.second == this; });
}

bool Chatbot::Running() const { return m_state->running; }

void Chatbot::Start(ChatbotSettings)
{
    // The exchange returns the old value, so a second Start ends here and the callback runs just
    // on a real change, when Running() already gives the new state.
    if (m_state->running.exchange(true)) return;
    if (m_state->changed) m_state->changed();
}

void Chatbot::Stop()
{
    if (!m_state->running.exchange(false)) return;
    if (m_state->changed) m_state->changed();
}

void Chatbot::HandOff(std::u16string_view, std::string_view) {}

void Chatbot::SetRunningChanged(std::function<void()> changed) { m_state->changed = std::move(changed); }

ChatbotSettings ReadChatbotSettings()
{
    ChatbotSettings s;
    s.server = settings::ReadRootText("AI_Server");
    s.key = settings::ReadRootText("AI_APIKey");
    s.model = settings::ReadRootText("AI_Model");
    s.maxRequestsPerHour = settings::ReadRootInt("AI_MaxPerHour", 60);
    std::u16string nicks = settings::ReadRootText("AI_AnswerOnly");
    std::size_t start = 0;
    while (start < nicks.size()) {
        std::size_t end = nicks.find(u' ', start);
        if (end == std::u16string::npos) end = nicks.size();
        // With "bob  al" the second blank gives start 4 and end 4, which is skipped; "al" follows
        // from 5 to 7.
        if (end > start) s.answerOnly.push_back(nicks.substr(start, end - start));
        start = end + 1;
    }
    return s;
}

void WriteChatbotSettings(const ChatbotSettings& s)
{
    settings::WriteRootText("AI_Server", s.server);
    settings::WriteRootText("AI_APIKey", s.key);
    settings::WriteRootText("AI_Model", s.model);
    settings::WriteRootInt("AI_MaxPerHour", s.maxRequestsPerHour);
    std::u16string nicks;
    for (const auto& nick : s.answerOnly) nicks += (nicks.empty() ? u"" : u" ") + nick;
    settings::WriteRootText("AI_AnswerOnly", nicks);
    settings::SaveSettings();
}

std::optional<std::u16string> SelectorAddress(int index)
{
    // An index outside 0 to 4 gives no value, so callers must check before using the result.
    switch (index) {
    case 0: return u"";
    case 1: return u"https://api.openai.com/v1/responses";
    case 2: return u"https://api.deepseek.com/chat/completions";
    case 3: return u"https://api.anthropic.com/v1/messages";
    case 4: return u"https://generativelanguage.googleapis.com/v1beta/models/gemini-2.5-flash:generateContent";
    default: return std::nullopt;
    }
}

Service ServiceOf(std::u16string_view) { return Service::Generic; }

void HandOffPrivateMessage(engine::ChatPageModel& page, std::u16string_view sender, std::string_view text)
{
    // Held during HandOff too, so the chatbot found can't finish its destructor meanwhile. The
    // mutex isn't recursive: HandOff must not create or destroy a Chatbot.
    std::lock_guard lock(g_mutex);
    if (auto found = g_bots.find(&page); found != g_bots.end()) found->second->HandOff(sender, text);
}

}  // namespace parlix::ai
