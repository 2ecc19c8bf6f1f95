// The chat page's chatbot: its toggle, the settings its dialog edits, and starting it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ai/chatbot.h"

namespace parlix::engine {
class ChatPageModel;
}

namespace parlix::pages {

// Owns the page's chatbot, so the chatbot (and its worker) ends before the page it answers for.
// The properties XAI_Server, XAI_APIKey, XAI_Model, XAI_AnswerOnly, XAI_MaxPerHour and
// XAI_RequestTimeout are what the "AIChat" dialog shows and edits; every setter stores the value
// and raises its own name.
// IsChatbotRunning is raised whenever the chatbot starts or stops. UI thread only.
class ChatbotViewModel {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;

    ChatbotViewModel(engine::ChatPageModel& page, PropertyChanged changed);
    ~ChatbotViewModel();
    ChatbotViewModel(const ChatbotViewModel&) = delete;
    ChatbotViewModel& operator=(const ChatbotViewModel&) = delete;

    const std::u16string& XAI_Server() const { return m_settings.server; }
    void SetXAI_Server(std::u16string value);
    // The key is kept here and in the settings (protected) only; nothing shows or logs it.
    const std::u16string& XAI_APIKey() const { return m_settings.key; }
    void SetXAI_APIKey(std::u16string value);
    const std::u16string& XAI_Model() const { return m_settings.model; }
    void SetXAI_Model(std::u16string value);
    // The nicks the chatbot answers, as the user writes them: separated by commas or spaces;
    // empty: everyone.
    const std::u16string& XAI_AnswerOnly() const { return m_answerOnly; }
    void SetXAI_AnswerOnly(std::u16string value);
    int XAI_MaxPerHour() const { return m_settings.maxRequestsPerHour; }
    void SetXAI_MaxPerHour(int value);
    // Seconds one request may take in all.
    int XAI_RequestTimeout() const { return m_settings.requestTimeoutSeconds; }
    void SetXAI_RequestTimeout(int value);

    bool IsChatbotRunning() const;

    // How the page shows its "AIChat" dialog.
    void SetShowDialog(std::function<void()> show) { m_showDialog = std::move(show); }

    // The toggle: stops a running chatbot; otherwise loads the stored settings into the
    // properties and shows the dialog.
    void Toggle();
    // The dialog's service selector: fills in that service's address (0 clears it for one's own
    // server); other indexes change nothing.
    void SelectService(int index);
    // Start needs an address to send to.
    bool CanStart() const;
    // The dialog's Start: stores the settings, saves the settings file and starts the chatbot.
    // Settings the chatbot refuses start nothing, and the server window says why; the address
    // is stored with its secrets masked.
    void Start();

private:
    void Raise(std::string_view name) const;

    PropertyChanged m_changed;
    std::function<void()> m_showDialog;
    ai::ChatbotSettings m_settings;
    std::u16string m_answerOnly;
    ai::Chatbot m_chatbot;
};

}  // namespace parlix::pages
