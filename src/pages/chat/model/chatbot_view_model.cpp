// The chat page's chatbot: its toggle, the settings its dialog edits, and starting it.
#include "pages/chat/model/chatbot_view_model.h"

#include <algorithm>

#include "ai/services.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

bool IsBlank(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit == u' ' || unit == u'\t'; });
}

}  // namespace

ChatbotViewModel::ChatbotViewModel(engine::ChatPageModel& page, PropertyChanged changed)
    : m_changed(std::move(changed)), m_chatbot(page)
{
    m_chatbot.SetRunningChanged([this] { Raise("IsChatbotRunning"); });
}

ChatbotViewModel::~ChatbotViewModel()
{
    // The chatbot's destructor joins its worker; a change it reports meanwhile has no listener.
    m_chatbot.SetRunningChanged({});
    m_changed = nullptr;
}

void ChatbotViewModel::Raise(std::string_view name) const
{
    if (m_changed) m_changed(name);
}

void ChatbotViewModel::SetXAI_Server(std::u16string value)
{
    m_settings.server = std::move(value);
    Raise("XAI_Server");
}

void ChatbotViewModel::SetXAI_APIKey(std::u16string value)
{
    m_settings.key = std::move(value);
    Raise("XAI_APIKey");
}

void ChatbotViewModel::SetXAI_Model(std::u16string value)
{
    m_settings.model = std::move(value);
    Raise("XAI_Model");
}

void ChatbotViewModel::SetXAI_AnswerOnly(std::u16string value)
{
    m_answerOnly = std::move(value);
    Raise("XAI_AnswerOnly");
}

void ChatbotViewModel::SetXAI_MaxPerHour(int value)
{
    m_settings.maxRequestsPerHour = value;
    Raise("XAI_MaxPerHour");
}

void ChatbotViewModel::SetXAI_RequestTimeout(int value)
{
    m_settings.requestTimeoutSeconds = value;
    Raise("XAI_RequestTimeout");
}

void ChatbotViewModel::SetXAI_Conversation(int value)
{
    m_settings.conversationMessages = value;
    Raise("XAI_Conversation");
}

void ChatbotViewModel::SetXAI_PerNickPerMinute(int value)
{
    m_settings.answersPerNickPerMinute = value;
    Raise("XAI_PerNickPerMinute");
}

void ChatbotViewModel::SetXAI_AnswerPrefix(std::u16string value)
{
    m_settings.answerPrefix = std::move(value);
    Raise("XAI_AnswerPrefix");
}

void ChatbotViewModel::SetXAI_AnswerLines(int value)
{
    m_settings.answerLines = value;
    Raise("XAI_AnswerLines");
}

void ChatbotViewModel::SetXAI_Local(bool value)
{
    m_settings.local = value;
    Raise("XAI_Local");
}

bool ChatbotViewModel::IsChatbotRunning() const
{
    return m_chatbot.Running();
}

void ChatbotViewModel::Toggle()
{
    if (m_chatbot.Running()) {
        m_chatbot.Stop();
        return;
    }
    ai::ChatbotSettings stored = ai::ReadChatbotSettings();
    SetXAI_Server(std::move(stored.server));
    SetXAI_APIKey(std::move(stored.key));
    SetXAI_Model(std::move(stored.model));
    SetXAI_Local(stored.local);
    SetXAI_AnswerOnly(ai::JoinNicks(stored.answerOnly));
    SetXAI_MaxPerHour(stored.maxRequestsPerHour);
    SetXAI_RequestTimeout(stored.requestTimeoutSeconds);
    // Read, not shown: the budget of tokens is kept as stored.
    m_settings.conversationTokens = stored.conversationTokens;
    SetXAI_Conversation(stored.conversationMessages);
    SetXAI_PerNickPerMinute(stored.answersPerNickPerMinute);
    SetXAI_AnswerPrefix(std::move(stored.answerPrefix));
    SetXAI_AnswerLines(stored.answerLines);
    if (m_showDialog) m_showDialog();
}

void ChatbotViewModel::SelectService(int index)
{
    auto address = ai::SelectorAddress(index);
    if (!address) return;
    SetXAI_Local(index == ai::kLocalServiceIndex);
    SetXAI_Server(std::move(*address));
}

bool ChatbotViewModel::CanStart() const
{
    return !IsBlank(m_settings.server);
}

void ChatbotViewModel::Test()
{
    if (!CanStart()) return;
    m_testResult = settings::FormatUiMessage(settings::UiMessage::AiAskingService);
    Raise("XAI_TestResult");
    ai::ChatbotSettings tested = m_settings;
    tested.answerOnly = ai::SplitNicks(m_answerOnly);
    m_chatbot.TestService(std::move(tested), [this](std::u16string shown) {
        m_testResult = std::move(shown);
        Raise("XAI_TestResult");
    });
}

void ChatbotViewModel::Start()
{
    if (m_chatbot.Running() || !CanStart()) return;
    m_settings.answerOnly = ai::SplitNicks(m_answerOnly);
    ai::WriteChatbotSettings(m_settings);
    m_chatbot.Start(m_settings);
}

}  // namespace parlix::pages
