// The chatbot's settings through the settings file: the key stored protected, nicks and the cap.
#include "ai/chatbot_settings.h"

#include <gtest/gtest.h>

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
    WriteChatbotSettings(written);

    // The raw file is searched before the reload, since the key could leak there even if it reads
    // back correctly. Loading again then makes the values below come from the file rather than
    // from memory.
    EXPECT_EQ(folder.Read("settings.xml").find("sk-very-secret"), std::string::npos);
    settings::LoadSettings(folder.File("settings.xml"));
    const auto read = ReadChatbotSettings();
    EXPECT_EQ(read.server, written.server);
    EXPECT_EQ(read.key, written.key);
    EXPECT_EQ(read.model, written.model);
    EXPECT_EQ(read.answerOnly, written.answerOnly);
    EXPECT_EQ(read.maxRequestsPerHour, 5);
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

}  // namespace
}  // namespace parlix::ai
