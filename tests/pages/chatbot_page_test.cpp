// The chat page's chatbot with real widgets on the offscreen platform: the "AI Chatbot" toggle,
// the "AIChat" dialog with its service selector, Start storing the settings, and closing the
// page while the chatbot answers.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/chatbot.h"
#include "ai/chatbot_settings.h"
#include "ai/services.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "pages/chat/chat_page.h"
#include "pages/chat/chat_toolbar.h"
#include "pages/chat/chatbot_dialog.h"
#include "pages/chat/model/chatbot_view_model.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/qt/event_loop_dispatcher.h"
#include "support/http_test_server.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

namespace parlix::pages {
namespace {

// Runs a ChatPage against a scripted IRC server on the loopback interface. The fixture puts the
// settings and key folders into a temporary folder, and OpenPage then connects a page and takes it
// through the IRC welcome. From there the tests press real buttons and compare three places that
// must agree: the dialog's fields, the chatbot view-model and the settings read back. The last
// test adds a second scripted server in the role of the AI service, and ChatbotHooks carries the
// incoming private message to the chatbot.
constexpr char16_t kAnthropicPath[] = u"/v1/messages";

// The app's hand-off of private messages to the page's chatbot.
class ChatbotHooks : public engine::SessionHooks {
public:
    void HandOffPrivateMessage(engine::ChatPageModel& page, std::u16string_view senderNick,
                               std::string_view utf8Text, bool live) override
    {
        ai::HandOffPrivateMessage(page, senderNick, utf8Text, live);
    }
};

class ChatbotPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both folders are set before LoadSettings, so that the load and the later writes stay
        // inside this test's temporary folder.
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        settings::LoadSettings();
        settings::WriteNickText(settings::keys::kNick, u"me");
        settings::ResetLanguageCache();
    }

    // An ASSERT that fails in here returns from OpenPage only; the calling test goes on. A test
    // that passes hooks must keep them alive beyond this call, because they are used when messages
    // arrive later.
    void OpenPage(engine::SessionHooks* hooks = nullptr)
    {
        auto session = std::make_shared<engine::SERVER>();
        session->host = u"127.0.0.1";
        session->port = m_server.Port();
        m_page = std::make_unique<ChatPage>(m_dispatcher, hooks, session);
        m_page->SetUiServices(&m_services);
        m_page->resize(900, 600);
        m_page->show();
        // The connection has to be accepted before the welcome can be exchanged. Welcome gives
        // back the nick the page registered with, which is the one SetUp stored.
        ASSERT_TRUE(m_server.Accept());
        ASSERT_EQ(m_server.Welcome(), "me");
    }

    // Destroys the page while the dispatcher, services and server it was given still exist. After
    // a test that has already reset the page this does nothing.
    void TearDown() override { m_page.reset(); }

    QToolButton* Toggle() { return m_page->ServerToolbar()->Button(QStringLiteral("ChatbotButton")); }
    ChatbotDialog* Dialog() { return m_page->AiDialog(); }
    void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Returns the raw bytes, not parsed settings, so a test can check how a value is written on
    // disk.
    std::string SettingsFileBytes() const
    {
        return m_folder.Read(settings::SettingsFilePath().filename().string());
    }

    test::TempDir m_folder;
    test::EventLoopDispatcher m_dispatcher;
    test::UiServicesFake m_services;
    test::ScriptedIrcServer m_server;
    ChatbotHooks m_hooks;  // outlives the page, which may be left open by a failed assertion
    // Declared last, so that it would also be destroyed before the members above, which the page
    // refers to.
    std::unique_ptr<ChatPage> m_page;
};

TEST_F(ChatbotPageTest, TheToggleOpensTheDialogWithTheStoredSettingsAndCancelStartsNothing)
{
    ai::ChatbotSettings stored;
    stored.server = u"https://chat.example:8443/v1/chat";
    stored.key = u"stored-key";
    stored.model = u"small-model";
    stored.answerOnly = {u"bob", u"alice"};
    stored.maxRequestsPerHour = 12;
    stored.conversationMessages = 6;
    stored.answersPerNickPerMinute = 2;
    stored.answerPrefix = u"[bot] ";
    stored.answerLines = 3;
    ai::WriteChatbotSettings(stored);
    OpenPage();

    Press(Toggle());
    ChatbotDialog* dialog = Dialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->objectName(), QStringLiteral("AIChat"));
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_EQ(dialog->AddressBox()->text(), QStringLiteral("https://chat.example:8443/v1/chat"));
    EXPECT_EQ(dialog->KeyBox()->text(), QStringLiteral("stored-key"));
    EXPECT_EQ(dialog->KeyBox()->echoMode(), QLineEdit::Password);
    EXPECT_NE(dialog->KeyBox()->displayText(), QStringLiteral("stored-key"));
    EXPECT_EQ(dialog->ModelBox()->text(), QStringLiteral("small-model"));
    EXPECT_EQ(dialog->AnswerOnlyBox()->text(), QStringLiteral("bob, alice"));
    EXPECT_EQ(dialog->PerHourBox()->value(), 12);
    EXPECT_EQ(dialog->ConversationBox()->value(), 6);
    EXPECT_EQ(dialog->PerNickPerMinuteBox()->value(), 2);
    EXPECT_EQ(dialog->AnswerPrefixBox()->text(), QStringLiteral("[bot] "));
    EXPECT_EQ(dialog->AnswerLinesBox()->value(), 3);
    EXPECT_EQ(dialog->ServiceSelector()->currentIndex(), 0) << "not a built-in service: own server";

    QTest::keyClick(dialog->KeyBox(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
    EXPECT_FALSE(m_page->ViewModel().Chatbot().IsChatbotRunning());
    EXPECT_FALSE(Toggle()->isChecked());
}

TEST_F(ChatbotPageTest, TheServiceSelectorFillsTheAddress)
{
    OpenPage();
    Press(Toggle());
    ChatbotDialog* dialog = Dialog();
    struct Case {
        const char* name;
        int index;
        std::u16string_view path;  // the address ends with it; empty: the address is cleared
    };
    const Case cases[] = {
        {"responses", 1, u"/v1/responses"},
        {"chat completions", 2, u"/chat/completions"},
        {"messages", 3, kAnthropicPath},
        {"generate content", 4, u"/v1beta/models/gemini-2.5-flash:generateContent"},
        {"own server", 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emit dialog->ServiceSelector()->activated(c.index);
        const QString address = dialog->AddressBox()->text();
        EXPECT_EQ(address.toStdU16String(), m_page->ViewModel().Chatbot().XAI_Server());
        if (c.path.empty()) {
            EXPECT_TRUE(address.isEmpty());
        } else {
            EXPECT_TRUE(address.startsWith(QStringLiteral("https://"))) << address.toStdString();
            EXPECT_TRUE(address.endsWith(QString::fromStdU16String(std::u16string(c.path)))) << address.toStdString();
        }
        // Start needs somewhere to send to.
        EXPECT_EQ(dialog->StartButton()->isEnabled(), !c.path.empty());
    }
    // The local service fills in this machine's usual model server and stays chosen when the
    // user changes its port; another entry leaves it.
    EXPECT_FALSE(dialog->StreamBox()->isChecked()) << "requests stay unstreamed unless chosen";
    emit dialog->ServiceSelector()->activated(ai::kLocalServiceIndex);
    EXPECT_EQ(dialog->AddressBox()->text(), QStringLiteral("http://127.0.0.1:8080/v1/chat/completions"));
    // A model on this machine may write slowly: its answers are shown growing.
    EXPECT_TRUE(dialog->StreamBox()->isChecked());
    dialog->AddressBox()->clear();
    QTest::keyClicks(dialog->AddressBox(), QStringLiteral("http://127.0.0.1:11434/v1/chat/completions"));
    EXPECT_EQ(dialog->ServiceSelector()->currentIndex(), ai::kLocalServiceIndex);
    EXPECT_TRUE(m_page->ViewModel().Chatbot().XAI_Local());
    emit dialog->ServiceSelector()->activated(2);
    EXPECT_FALSE(m_page->ViewModel().Chatbot().XAI_Local());
    EXPECT_EQ(dialog->ServiceSelector()->currentIndex(), 2);
}

TEST_F(ChatbotPageTest, StartStoresTheSettingsWithTheKeyProtectedAndTheToggleStopsIt)
{
    OpenPage();
    Press(Toggle());
    ChatbotDialog* dialog = Dialog();
    emit dialog->ServiceSelector()->activated(3);
    const std::u16string address = dialog->AddressBox()->text().toStdU16String();
    QTest::keyClicks(dialog->KeyBox(), QStringLiteral("sk-very-secret-1234"));
    QTest::keyClicks(dialog->ModelBox(), QStringLiteral("haiku"));
    QTest::keyClicks(dialog->AnswerOnlyBox(), QStringLiteral("bob  carol,"));
    dialog->PerHourBox()->setValue(20);
    dialog->RequestTimeoutBox()->setValue(90);
    EXPECT_EQ(dialog->ConversationBox()->value(), 10);
    EXPECT_EQ(dialog->AnswerLinesBox()->value(), 4);
    dialog->ConversationBox()->setValue(0);
    dialog->PerNickPerMinuteBox()->setValue(5);
    QTest::keyClicks(dialog->AnswerPrefixBox(), QStringLiteral("[bot] "));
    dialog->AnswerLinesBox()->setValue(2);
    dialog->StreamBox()->setChecked(true);
    Press(dialog->StartButton());

    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(m_page->ViewModel().Chatbot().IsChatbotRunning());
    for (ChatToolbar* bar : {m_page->ServerToolbar(), m_page->ChannelToolbar(), m_page->QueryToolbar()}) {
        EXPECT_TRUE(bar->Button(QStringLiteral("ChatbotButton"))->isChecked()) << bar->objectName().toStdString();
    }
    // The file holds the key only in its protected form; reading the file back reveals it.
    const std::string file = SettingsFileBytes();
    EXPECT_NE(file.find("AI_APIKey"), std::string::npos);
    EXPECT_EQ(file.find("sk-very-secret-1234"), std::string::npos);
    settings::LoadSettings();
    const ai::ChatbotSettings read = ai::ReadChatbotSettings();
    EXPECT_EQ(read.server, address);
    EXPECT_EQ(read.key, u"sk-very-secret-1234");
    EXPECT_EQ(read.model, u"haiku");
    EXPECT_EQ(read.answerOnly, (std::vector<std::u16string>{u"bob", u"carol"}));
    EXPECT_EQ(read.maxRequestsPerHour, 20);
    EXPECT_EQ(read.requestTimeoutSeconds, 90);
    EXPECT_EQ(read.conversationMessages, 0);
    EXPECT_EQ(read.answersPerNickPerMinute, 5);
    EXPECT_EQ(read.answerPrefix, u"[bot] ");
    EXPECT_EQ(read.answerLines, 2);
    EXPECT_TRUE(read.stream);
    // Forgetting a conversation is offered where there is one nick: in a query.
    EXPECT_NE(m_page->QueryToolbar()->Button(QStringLiteral("ForgetChatbotButton")), nullptr);
    EXPECT_EQ(m_page->ChannelToolbar()->Button(QStringLiteral("ForgetChatbotButton")), nullptr);

    // Pressing the toggle while it runs stops it; no dialog opens.
    Press(Toggle());
    EXPECT_FALSE(m_page->ViewModel().Chatbot().IsChatbotRunning());
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_FALSE(dialog->isVisible());
}

// A key pasted into the address field: Start starts nothing and says why in the server window,
// and neither that line nor the settings file shows the key.
TEST_F(ChatbotPageTest, AnAddressCarryingAKeyIsRefusedAndNeverShownOrStoredInClear)
{
    OpenPage();
    Press(Toggle());
    ChatbotDialog* dialog = Dialog();
    emit dialog->ServiceSelector()->activated(4);
    QTest::keyClicks(dialog->AddressBox(), QStringLiteral("?key=AIza-pasted-secret"));
    ASSERT_TRUE(dialog->StartButton()->isEnabled());
    Press(dialog->StartButton());

    EXPECT_FALSE(m_page->ViewModel().Chatbot().IsChatbotRunning());
    EXPECT_FALSE(Toggle()->isChecked());
    const auto& lines = m_page->Session()->lines;
    ASSERT_GT(lines.Size(), 0u);
    const std::string shown(lines.TextUtf8(lines.Size() - 1));
    EXPECT_NE(shown.find("AI chatbot not started"), std::string::npos) << shown;
    EXPECT_NE(shown.find("generateContent?key=***"), std::string::npos) << shown;
    for (std::size_t i = 0; i < lines.Size(); ++i) {
        EXPECT_EQ(std::string(lines.TextUtf8(i)).find("AIza-pasted-secret"), std::string::npos);
    }
    EXPECT_EQ(SettingsFileBytes().find("AIza-pasted-secret"), std::string::npos);
}

// The chatbot's worker waits for the answer to a private message (its service took the request
// and never answers) when the page closes: the page's destruction ends the request and joins the
// worker instead of hanging or leaving it running on a freed page.
TEST_F(ChatbotPageTest, ClosingThePageWhileTheChatbotAnswersEndsIt)
{
    ChatbotHooks hooks;
    // Plays the HTTP service: it accepts the connection and reads the request, but the test never
    // lets it reply.
    test::ScriptedIrcServer silentService;
    OpenPage(&hooks);
    // The page handles the server's welcome in its event loop, so the test waits for the
    // registration before it starts the chatbot and sends a message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->Session()->registration == 2; }));
    ChatbotViewModel& chatbot = m_page->ViewModel().Chatbot();
    chatbot.SetXAI_Server(u"http://127.0.0.1:" + engine::ToUtf16(std::to_string(silentService.Port())) + u"/v1/chat");
    chatbot.Start();
    ASSERT_TRUE(chatbot.IsChatbotRunning());

    m_server.Send(":bob!b@host.example PRIVMSG me :hello\r\n");
    // The hand-off runs on this thread: its event loop must turn while the request is awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silentService.Accept(0); }));
    // Proves that the request is really under way; otherwise the page would be closed with an idle
    // chatbot and the test would show nothing.
    EXPECT_EQ(silentService.WaitForLine("POST"), "POST /v1/chat HTTP/1.1");
    // This is the step under test. No check follows, because a failure shows as a hang or a crash
    // here, while the hooks and the silent service are still alive.
    m_page.reset();
}

// The dialog's Test asks a local model server once, without a key and without starting the
// chatbot, and shows its answer; a server that is not there is told in the same place.
TEST_F(ChatbotPageTest, TestAsksTheLocalServiceOnceAndShowsTheAnswerOrTheFailure)
{
    test::HttpTestServer service;
    test::HttpReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = R"({"choices":[{"message":{"role":"assistant","content":"Hello there, nice to meet"}}]})";
    service.Reply(reply);
    OpenPage();
    Press(Toggle());
    ChatbotDialog* dialog = Dialog();
    emit dialog->ServiceSelector()->activated(ai::kLocalServiceIndex);
    const QString address = QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(service.Port());
    dialog->AddressBox()->clear();
    QTest::keyClicks(dialog->AddressBox(), address);
    QTest::keyClicks(dialog->ModelBox(), QStringLiteral("llama3.2"));
    Press(dialog->TestButton());
    EXPECT_EQ(dialog->TestResult()->text(), QStringLiteral("Asking the service…"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->TestResult()->text() == QStringLiteral("Hello there, nice to meet"); }));
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body.find(R"("model":"llama3.2")") != std::string::npos, true) << requests[0].body;
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(m_page->ViewModel().Chatbot().IsChatbotRunning());

    dialog->AddressBox()->clear();
    QTest::keyClicks(dialog->AddressBox(), QStringLiteral("http://127.0.0.1:1/v1/chat/completions"));
    Press(dialog->TestButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->TestResult()->text().contains(QStringLiteral("no connection")); }))
        << dialog->TestResult()->text().toStdString();
}

// While the chatbot asks for bob's message, bob's query says so under its chat (no other window
// does); the answer then shows with the chatbot's marker, and the toggle counts the request.
TEST_F(ChatbotPageTest, AQueryShowsWhileTheChatbotAsksAndTheToggleCountsItsRequests)
{
    test::HttpTestServer service;
    test::HttpReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = R"({"choices":[{"message":{"role":"assistant","content":"Hi bob"}}]})";
    reply.hold = test::HttpReply::Hold::HoldReply;
    service.Reply(reply);
    OpenPage(&m_hooks);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->Session()->registration == 2; }));
    ChatbotViewModel& chatbot = m_page->ViewModel().Chatbot();
    chatbot.SetXAI_Server(u"http://127.0.0.1:" + engine::ToUtf16(std::to_string(service.Port())) + u"/v1/chat");
    chatbot.SetXAI_MaxPerHour(30);
    chatbot.Start();
    EXPECT_EQ(Toggle()->text(), QStringLiteral("AI Chatbot (0 of 30)"));

    m_server.Send(":bob!b@host.example PRIVMSG me :hello\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.Requests().size() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->Session()->windows.size() == 1; }));
    m_page->Model().SetSelectedTabIndex(1);
    QLabel* strip = m_page->ChatbotStrip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }));
    EXPECT_EQ(strip->text(), QStringLiteral("AI chatbot: asking 127.0.0.1 for an answer…"));
    QToolButton* queryToggle = m_page->QueryToolbar()->Button(QStringLiteral("ChatbotButton"));
    EXPECT_EQ(queryToggle->text(), QStringLiteral("AI Chatbot (1 of 30)"));
    EXPECT_EQ(queryToggle->toolTip(),
              QStringLiteral("1 of the 30 requests allowed in an hour were sent in the last hour."));
    m_page->Model().SetSelectedTabIndex(0);
    EXPECT_FALSE(strip->isVisible());
    m_page->Model().SetSelectedTabIndex(1);
    EXPECT_TRUE(strip->isVisible());

    service.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->isVisible(); }));
    EXPECT_EQ(m_server.WaitForLine("PRIVMSG bob"), "PRIVMSG bob :Hi bob");
    const auto& lines = m_page->Session()->windows[0]->lines;
    ASSERT_GT(lines.Size(), 0u);
    EXPECT_EQ(std::string(lines.TextUtf8(lines.Size() - 1)), "\x02<me>\x02 \x03" "14[AI]\x03 Hi bob");
    // Stopped, the toggle still counts what the last hour sent.
    Press(queryToggle);
    EXPECT_EQ(queryToggle->text(), QStringLiteral("AI Chatbot (1 of 30)"));
}

// A streamed answer grows in the strip of bob's query before the whole answer is sent: its
// newest part, formatting codes taken out.
TEST_F(ChatbotPageTest, TheStripShowsAStreamedAnswerGrowing)
{
    test::HttpTestServer service;
    test::HttpReply reply;
    reply.headers = {{"Content-Type", "text/event-stream"}};
    const auto delta = [](const char* text) {
        return std::string(R"(data: {"choices":[{"delta":{"content":")") + text + "\"}}]}\n\n";
    };
    std::string many;
    for (int i = 0; i < 200; ++i) many += " a";
    reply.chunks = {delta(("\\u0002Once\\u0002 upon" + many).c_str()), delta(" time"), "data: [DONE]\n\n"};
    reply.hold = test::HttpReply::Hold::HoldBody;
    reply.holdBeforeChunk = 1;
    service.Reply(reply);
    OpenPage(&m_hooks);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->Session()->registration == 2; }));
    ChatbotViewModel& chatbot = m_page->ViewModel().Chatbot();
    chatbot.SetXAI_Server(u"http://127.0.0.1:" + engine::ToUtf16(std::to_string(service.Port())) + u"/v1/chat");
    chatbot.SetXAI_Stream(true);
    chatbot.Start();

    m_server.Send(":bob!b@host.example PRIVMSG me :a story please\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->Session()->windows.size() == 1; }));
    m_page->Model().SetSelectedTabIndex(1);
    QLabel* strip = m_page->ChatbotStrip();
    const QString writing = QStringLiteral("AI chatbot, writing the answer: ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->text().startsWith(writing); })) << strip->text().toStdString();
    EXPECT_EQ(strip->text().toStdString(), (writing + QStringLiteral("…")).toStdString() + many.substr(100));
    EXPECT_TRUE(strip->isVisible());

    service.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->isVisible(); }));
    EXPECT_EQ(m_server.WaitForLine("PRIVMSG bob"), "PRIVMSG bob :\x02Once\x02 upon" + many + " time");
}

}  // namespace
}  // namespace parlix::pages
