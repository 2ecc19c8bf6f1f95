// What the chatbot of a chat page is started with, read from and written to the settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlix::ai {

struct ChatbotSettings {
    std::u16string server;  // the service's address ("AI_Server")
    std::u16string key;     // the service's key ("AI_APIKey", a secret: stored protected)
    std::u16string model;   // "AI_Model"; when not empty it replaces the service's own model
    // "AI_Local": the address is a local OpenAI-compatible server (Service::Local), no key needed.
    bool local = false;
    // "AI_AnswerOnly": the nicks the chatbot answers (compared as the server compares nicks);
    // empty: everyone.
    std::vector<std::u16string> answerOnly;
    // "AI_MaxPerHour": requests sent to the service in any hour at most; messages beyond are not
    // sent and the server window says so once.
    int maxRequestsPerHour = 60;
    // "AI_RequestTimeout": seconds one request may take from connecting to the reply's last
    // byte; a request still running then is given up and the server window says so.
    int requestTimeoutSeconds = 120;
    // "AI_Conversation": the messages of a nick's recent conversation (both ways, in whole
    // exchanges) sent with its next message; 0 sends each message alone.
    int conversationMessages = 10;
    // "AI_ConversationTokens": the conversation sent along is cut to this many estimated tokens.
    int conversationTokens = 4000;
    // "AI_PerNickPerMinute": answers to one nick in any minute at most; more are not asked.
    int answersPerNickPerMinute = 3;
    // "AI_AnswerPrefix": put before every line of an answer ("[bot] "), so people see a bot.
    std::u16string answerPrefix;
    // "AI_AnswerLines": an answer is cut to this many lines (each one message), ending in "…".
    int answerLines = 4;
    // "AI_Stream": the answer is asked for as an event stream and shown growing in the query
    // before it is sent whole. Off unless chosen, so the requests stay as they always were; the
    // dialog's local service turns it on (a model on this machine may take long to write).
    bool stream = false;
};

// "bob, alice  carol" -> bob, alice, carol: the answer-only list as the user writes it (commas
// and blanks separate, empty names are dropped).
std::vector<std::u16string> SplitNicks(std::u16string_view text);
// The list as it is stored and shown: "bob, alice".
std::u16string JoinNicks(const std::vector<std::u16string>& nicks);

// Reads the settings document (defaults for missing keys and numbers out of range). Any thread.
// A secret that a stored address carries is masked (MaskedServiceAddress): it was never meant
// to be shown.
ChatbotSettings ReadChatbotSettings();
// Writes them into the settings document and saves the file. The address is written masked, so
// a key pasted into it is never stored in clear; such an address is refused at Start anyway.
void WriteChatbotSettings(const ChatbotSettings& settings);

}  // namespace parlix::ai
