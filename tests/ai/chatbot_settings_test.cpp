// The chatbot's settings through the settings file: the key stored protected, nicks and the cap.
#include "ai/chatbot_settings.h"

#include <gtest/gtest.h>

#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "support/temp_dir.h"

namespace parlix::ai {
namespace {

// Gives each test a settings file and a key folder of its own inside a temporary folder. The
// settings store is shared by the whole process, so the constructor points it at that folder and
// the destructor detaches it. The destructor's body runs before the member folder is destroyed,
// which is why detaching there is early enough.
class ChatbotSettingsTest : public testing::Test {
protected:
    ChatbotSettingsTest()
    {
        settings::SetKeyFolder(folder.Path() / "keys");
        settings::LoadSettings(folder.File("settings.xml"));
    }
    // Nothing later may save into the folder this test is about to remove.
    ~ChatbotSettingsTest() override
    {
        settings::WithSettings([](XMLK::XML& doc) {
            doc.Clear();
            doc.fileName.clear();
        });
    }

    test::TempDir folder;
};

TEST_F(ChatbotSettingsTest, WrittenSettingsReadBackWithTheKeyNeverInClear)
{
    ChatbotSettings written;
    written.server = u"https://api.example.com/v1/chat";
    written.key = u"sk-very-secret";
    written.model = u"model-x";
    written.answerOnly = {u"alice", u"bob"};
    written.maxRequestsPerHour = 5;
    written.requestTimeoutSeconds = 45;
    EXPECT_FALSE(ReadChatbotSettings().stream) << "requests stay unstreamed unless chosen";
    written.stream = true;
    WriteChatbotSettings(written);

    EXPECT_EQ(folder.Read("settings.xml").find("sk-very-secret"), std::string::npos);
    settings::LoadSettings(folder.File("settings.xml"));
    const auto read = ReadChatbotSettings();
    EXPECT_EQ(read.server, written.server);
    EXPECT_EQ(read.key, written.key);
    EXPECT_EQ(read.model, written.model);
    EXPECT_EQ(read.answerOnly, written.answerOnly);
    EXPECT_EQ(read.maxRequestsPerHour, 5);
    EXPECT_EQ(read.requestTimeoutSeconds, 45);
    EXPECT_TRUE(read.stream);
}

// A key pasted into the address never lands in the file in clear, and one stored there before
// is not shown either.
TEST_F(ChatbotSettingsTest, AnAddressIsStoredAndReadWithItsSecretsMasked)
{
    ChatbotSettings written;
    written.server = u"https://me:pw-1@g.example/v1beta/models/m:generateContent?key=AIza-secret-7";
    WriteChatbotSettings(written);
    const std::string file = folder.Read("settings.xml");
    EXPECT_EQ(file.find("AIza-secret-7"), std::string::npos);
    EXPECT_EQ(file.find("pw-1"), std::string::npos);
    EXPECT_EQ(ReadChatbotSettings().server, u"https://***@g.example/v1beta/models/m:generateContent?key=***");

    settings::WriteRootText(settings::keys::kAiServer, u"https://h/v1?api_key=sk-old");
    EXPECT_EQ(ReadChatbotSettings().server, u"https://h/v1?api_key=***");
}

TEST_F(ChatbotSettingsTest, ATimeLimitOutOfRangeReadsAsTheDefault)
{
    const struct {
        const char* stored;
        std::u16string text;
        int seconds;
    } cases[] = {{"Missing", u"", 120},      {"Shortest", u"5", 5},       {"Longest", u"3600", 3600},
                 {"TooShort", u"4", 120},    {"TooLong", u"3601", 120},   {"Negative", u"-1", 120},
                 {"NotNumber", u"soon", 120}};
    for (const auto& c : cases) {
        settings::WriteRootText(settings::keys::kAiRequestTimeout, c.text);
        EXPECT_EQ(ReadChatbotSettings().requestTimeoutSeconds, c.seconds) << c.stored;
    }
}

TEST_F(ChatbotSettingsTest, NicksSplitAtCommasAndBlanksAndABadCapReadsAsTheDefault)
{
    // Texts are written straight to the root, past WriteChatbotSettings, so that malformed ones
    // can be tried. In " alice,bob ,, carol\tdave " the run ",, " yields no empty nick and the tab
    // separates like a space, giving four nicks. A cap that is empty, 0, negative or not a number
    // reads as 60.
    const struct {
        const char* name;
        std::u16string answerOnly;
        std::u16string perHour;
        std::vector<std::u16string> nicks;
        int cap;
    } cases[] = {
        {"Missing", u"", u"", {}, 60},
        {"CommasAndBlanks", u" alice,bob ,, carol\tdave ", u"10", {u"alice", u"bob", u"carol", u"dave"}, 10},
        {"CapZero", u"x", u"0", {u"x"}, 60},
        {"CapNegative", u"x", u"-3", {u"x"}, 60},
        {"CapNotNumber", u"x", u"many", {u"x"}, 60},
    };
    // Each row overwrites both keys, so nothing carries over from the row before.
    for (const auto& c : cases) {
        settings::WriteRootText(settings::keys::kAiAnswerOnly, c.answerOnly);
        settings::WriteRootText(settings::keys::kAiMaxPerHour, c.perHour);
        const auto read = ReadChatbotSettings();
        EXPECT_EQ(read.answerOnly, c.nicks) << c.name;
        EXPECT_EQ(read.maxRequestsPerHour, c.cap) << c.name;
    }
}

TEST_F(ChatbotSettingsTest, ConversationAndMannersOutOfRangeReadAsTheirDefaults)
{
    namespace keys = settings::keys;
    const struct {
        const char* name;
        std::string_view key;
        std::u16string text;
        int ChatbotSettings::*field;
        int read;
    } cases[] = {
        {"ConversationMissing", keys::kAiConversation, u"", &ChatbotSettings::conversationMessages, 10},
        {"ConversationOff", keys::kAiConversation, u"0", &ChatbotSettings::conversationMessages, 0},
        {"ConversationTooLong", keys::kAiConversation, u"101", &ChatbotSettings::conversationMessages, 10},
        {"TokensTooFew", keys::kAiConversationTokens, u"99", &ChatbotSettings::conversationTokens, 4000},
        {"TokensChosen", keys::kAiConversationTokens, u"800", &ChatbotSettings::conversationTokens, 800},
        {"PerMinuteZero", keys::kAiPerNickPerMinute, u"0", &ChatbotSettings::answersPerNickPerMinute, 3},
        {"PerMinuteChosen", keys::kAiPerNickPerMinute, u"6", &ChatbotSettings::answersPerNickPerMinute, 6},
        {"LinesZero", keys::kAiAnswerLines, u"0", &ChatbotSettings::answerLines, 4},
        {"LinesNotNumber", keys::kAiAnswerLines, u"few", &ChatbotSettings::answerLines, 4},
        {"LinesChosen", keys::kAiAnswerLines, u"50", &ChatbotSettings::answerLines, 50},
    };
    for (const auto& c : cases) {
        settings::WriteRootText(c.key, c.text);
        EXPECT_EQ(ReadChatbotSettings().*c.field, c.read) << c.name;
    }
}

}  // namespace
}  // namespace parlix::ai
