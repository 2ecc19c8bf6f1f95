// The chatbot's settings in the settings document.
#include "ai/chatbot_settings.h"

#include "ai/service_address.h"
#include "settings/settings_store.h"

namespace parlix::ai {

namespace keys = settings::keys;

// Builds one nick at a time and closes it at a comma, blank or tab. Empty pieces are skipped, so
// "bob, ,eve" gives {"bob", "eve"}, and text of separators alone gives an empty list, which
// HandOff takes as leave to answer everyone. Order, case and duplicates stay as typed.
std::vector<std::u16string> SplitNicks(std::u16string_view text)
{
    std::vector<std::u16string> nicks;
    std::u16string nick;
    for (const char16_t c : text) {
        if (c == u',' || c == u' ' || c == u'\t') {
            if (!nick.empty()) nicks.push_back(std::move(nick));
            // A moved-from string has an unspecified value, so it is cleared before the next nick
            // grows in it.
            nick.clear();
        } else {
            nick += c;
        }
    }
    // The last nick has no separator behind it to close it.
    if (!nick.empty()) nicks.push_back(std::move(nick));
    return nicks;
}

// The inverse of SplitNicks for nicks without a comma, blank or tab; one that held a blank would
// come back as two.
std::u16string JoinNicks(const std::vector<std::u16string>& nicks)
{
    std::u16string text;
    for (const auto& nick : nicks) {
        if (!text.empty()) text += u", ";
        text += nick;
    }
    return text;
}

namespace {

// A value outside the range, both ends included, gives the fallback and not the nearest bound:
// with 1 to 5 and fallback 3, a stored 9 reads as 3.
int ReadInRange(std::string_view key, int fallback, int lowest, int highest)
{
    const int value = settings::ReadRootInt(key, fallback);
    return value >= lowest && value <= highest ? value : fallback;
}

}  // namespace

ChatbotSettings ReadChatbotSettings()
{
    ChatbotSettings read;
    read.server = MaskedServiceAddress(settings::ReadRootText(keys::kAiServer));
    read.key = settings::ReadRootText(keys::kAiApiKey);
    read.model = settings::ReadRootText(keys::kAiModel);
    // Just the exact text "1" switches this on; anything else, empty text included, reads as off.
    read.local = settings::ReadRootText(keys::kAiLocal) == u"1";
    read.stream = settings::ReadRootText(keys::kAiStream) == u"1";
    read.answerOnly = SplitNicks(settings::ReadRootText(keys::kAiAnswerOnly));
    // A cap below one request would make the chatbot look running while it never answers.
    const int perHour = settings::ReadRootInt(keys::kAiMaxPerHour, keys::kDefaultAiMaxPerHour);
    // There is no upper bound here, and 0 or -5 gives the default, not 1.
    read.maxRequestsPerHour = perHour >= 1 ? perHour : keys::kDefaultAiMaxPerHour;
    const int timeout = settings::ReadRootInt(keys::kAiRequestTimeout, keys::kDefaultAiRequestTimeout);
    const bool inRange = timeout >= keys::kShortestAiRequestTimeout && timeout <= keys::kLongestAiRequestTimeout;
    read.requestTimeoutSeconds = inRange ? timeout : keys::kDefaultAiRequestTimeout;
    read.conversationMessages = ReadInRange(keys::kAiConversation, keys::kDefaultAiConversation,
                                            keys::kFewestAiConversation, keys::kMostAiConversation);
    read.conversationTokens = ReadInRange(keys::kAiConversationTokens, keys::kDefaultAiConversationTokens,
                                          keys::kFewestAiConversationTokens, keys::kMostAiConversationTokens);
    read.answersPerNickPerMinute = ReadInRange(keys::kAiPerNickPerMinute, keys::kDefaultAiPerNickPerMinute,
                                               keys::kFewestAiPerNickPerMinute, keys::kMostAiPerNickPerMinute);
    read.answerPrefix = settings::ReadRootText(keys::kAiAnswerPrefix);
    read.answerLines = ReadInRange(keys::kAiAnswerLines, keys::kDefaultAiAnswerLines, keys::kFewestAiAnswerLines,
                                   keys::kMostAiAnswerLines);
    return read;
}

// Stores the values unchecked: a maxRequestsPerHour of 0 is written as 0, and ReadChatbotSettings
// turns it into the default. A field added here needs its counterpart there, under the same key.
void WriteChatbotSettings(const ChatbotSettings& written)
{
    settings::WriteRootText(keys::kAiServer, MaskedServiceAddress(written.server));
    settings::WriteRootText(keys::kAiApiKey, written.key);
    settings::WriteRootText(keys::kAiModel, written.model);
    settings::WriteRootText(keys::kAiLocal, written.local ? u"1" : u"0");
    settings::WriteRootText(keys::kAiStream, written.stream ? u"1" : u"0");
    settings::WriteRootText(keys::kAiAnswerOnly, JoinNicks(written.answerOnly));
    settings::WriteRootInt(keys::kAiMaxPerHour, written.maxRequestsPerHour);
    settings::WriteRootInt(keys::kAiRequestTimeout, written.requestTimeoutSeconds);
    settings::WriteRootInt(keys::kAiConversation, written.conversationMessages);
    settings::WriteRootInt(keys::kAiConversationTokens, written.conversationTokens);
    settings::WriteRootInt(keys::kAiPerNickPerMinute, written.answersPerNickPerMinute);
    settings::WriteRootText(keys::kAiAnswerPrefix, written.answerPrefix);
    settings::WriteRootInt(keys::kAiAnswerLines, written.answerLines);
    // Comes last, so the save covers every value set above.
    settings::SaveSettings();
}

}  // namespace parlix::ai
