// The chat page's chatbot: its toggle, the settings its dialog edits, and starting it.
#include "pages/chat/model/chatbot_view_model.h"

#include <algorithm>

#include "ai/services.h"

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
    SetXAI_AnswerOnly(ai::JoinNicks(stored.answerOnly));
    SetXAI_MaxPerHour(stored.maxRequestsPerHour);
    SetXAI_RequestTimeout(stored.requestTimeoutSeconds);
    if (m_showDialog) m_showDialog();
}

void ChatbotViewModel::SelectService(int index)
{
    if (auto address = ai::SelectorAddress(index)) SetXAI_Server(std::move(*address));
}

bool ChatbotViewModel::CanStart() const
{
    return !IsBlank(m_settings.server);
}

void ChatbotViewModel::Start()
{
    if (m_chatbot.Running() || !CanStart()) return;
    m_settings.answerOnly = ai::SplitNicks(m_answerOnly);
    ai::WriteChatbotSettings(m_settings);
    m_chatbot.Start(m_settings);
}

}  // namespace parlix::pages
