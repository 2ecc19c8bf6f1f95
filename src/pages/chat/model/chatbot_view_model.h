// The chat page's chatbot: its toggle, the settings its dialog edits, and starting it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ai/chatbot.h"

namespace parlix::engine {
class ChatPageModel;
}

namespace parlix::pages {

// Owns the page's chatbot, so the chatbot (and its worker) ends before the page it answers for.
// The properties XAI_Server, XAI_APIKey, XAI_Model, XAI_AnswerOnly, XAI_MaxPerHour and
// XAI_RequestTimeout are what the "AIChat" dialog shows and edits; every setter stores the value
// and raises its own name.
// IsChatbotRunning is raised whenever the chatbot starts or stops, XAI_RequestsThisHour when one
// more request was sent, and XAI_Activity when a request for a nick starts, grows or ends.
// UI thread only.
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
    // The local (OpenAI-compatible) service was chosen: any address runs it.
    bool XAI_Local() const { return m_settings.local; }
    void SetXAI_Local(bool value);
    // The nicks the chatbot answers, as the user writes them: separated by commas or spaces;
    // empty: everyone.
    const std::u16string& XAI_AnswerOnly() const { return m_answerOnly; }
    void SetXAI_AnswerOnly(std::u16string value);
    int XAI_MaxPerHour() const { return m_settings.maxRequestsPerHour; }
    void SetXAI_MaxPerHour(int value);
    // Seconds one request may take in all.
    int XAI_RequestTimeout() const { return m_settings.requestTimeoutSeconds; }
    void SetXAI_RequestTimeout(int value);
    // Messages of a nick's conversation sent along with its next one (0: each alone).
    int XAI_Conversation() const { return m_settings.conversationMessages; }
    void SetXAI_Conversation(int value);
    int XAI_PerNickPerMinute() const { return m_settings.answersPerNickPerMinute; }
    void SetXAI_PerNickPerMinute(int value);
    // Put before every answer line; empty by default.
    const std::u16string& XAI_AnswerPrefix() const { return m_settings.answerPrefix; }
    void SetXAI_AnswerPrefix(std::u16string value);
    int XAI_AnswerLines() const { return m_settings.answerLines; }
    void SetXAI_AnswerLines(int value);
    // Answers asked for as a stream and shown growing in the query before they are sent.
    bool XAI_Stream() const { return m_settings.stream; }
    void SetXAI_Stream(bool value);

    bool IsChatbotRunning() const;

    // Requests sent to the service in the last hour, which the toggle shows.
    int XAI_RequestsThisHour() const { return m_chatbot.RequestsThisHour(); }
    // The toggle's caption: the given one, with "(sent/allowed)" once a request was sent in the
    // last hour or while the chatbot runs; and its tooltip, which says the same in words.
    std::u16string ToggleCaption(std::u16string_view caption) const;
    std::u16string ToggleTip() const;
    // The line a query window with this name shows under its chat while the chatbot asks for
    // one of the nick's messages ("asking the service…") or a streamed answer grows (its last
    // part, formatting codes taken out); empty when nothing is under way.
    std::u16string ActivityLine(std::u16string_view windowName) const;

    // How the page shows its "AIChat" dialog.
    void SetShowDialog(std::function<void()> show) { m_showDialog = std::move(show); }

    // The toggle: stops a running chatbot; otherwise loads the stored settings into the
    // properties and shows the dialog.
    void Toggle();
    // The dialog's service selector: fills in that service's address (0 clears it for one's own
    // server); other indexes change nothing. The local service also asks for streamed answers:
    // a model on this machine may write slowly, and the growing answer shows that it works.
    void SelectService(int index);
    // Start needs an address to send to.
    bool CanStart() const;
    // The dialog's Start: stores the settings, saves the settings file and starts the chatbot.
    // Settings the chatbot refuses start nothing, and the server window says why; the address
    // is stored with its secrets masked.
    void Start();
    // The dialog's Test: one short request with the dialog's settings; XAI_TestResult says
    // "asking the service…" until the answer or the failure line replaces it.
    void Test();
    const std::u16string& XAI_TestResult() const { return m_testResult; }
    // The query toolbar's "Forget chatbot conversation".
    void ForgetConversation(std::u16string_view nick) { m_chatbot.Forget(nick); }

private:
    void Raise(std::string_view name) const;

    void ShowActivity(const ai::ChatbotActivity& activity);

    engine::ChatPageModel& m_page;
    PropertyChanged m_changed;
    std::function<void()> m_showDialog;
    std::vector<ai::ChatbotActivity> m_activities;  // one per nick with a request under way
    ai::ChatbotSettings m_settings;
    std::u16string m_answerOnly;
    std::u16string m_testResult;
    ai::Chatbot m_chatbot;
};

}  // namespace parlix::pages
