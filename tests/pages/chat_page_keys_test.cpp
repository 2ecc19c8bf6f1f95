// The chat page's keyboard on the offscreen platform: Tab completion in the input box, the tab
// keys (Ctrl+PgUp, Ctrl+PgDown, Ctrl+W, Alt+A), paging the chat area from the input box and the
// find bar (Ctrl+F, Escape).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "pages/chat/chat_input_box.h"
#include "pages/chat/find_bar.h"
#include "pages/chat_page_fixture.h"
#include "render/qt/chat_text_view.h"

namespace parlix::pages {
namespace {

class ChatPageKeysTest : public ChatPageTest {
protected:
    void Activate()
    {
        m_page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
        m_page->Input()->setFocus();
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_page->Input(), key, modifiers);
        m_page->FlushPendingUpdates();
    }

    // A message from nick in channel, handled once the window holds it.
    void SayAs(const std::string& nick, const std::string& channel, const std::string& text)
    {
        const auto window = Session().FindWindow(engine::ToUtf16(channel));
        const std::size_t before = window->lines.Size();
        Receive(":" + nick + "!u@host PRIVMSG " + channel + " :" + text + "\r\n",
                [&] { return window->lines.Size() > before; });
    }
};

TEST_F(ChatPageKeysTest, TabCompletesNicksChannelsAndCommandsAndKeepsTheFocus)
{
    Join("#a", "amy anna Bob");
    Join("#abc", "amy");
    Model().SetSelectedTabIndex(1);
    SayAs("amy", "#a", "first");
    SayAs("anna", "#a", "\x01" "ACTION second\x01");
    Activate();
    ChatInputBox* input = m_page->Input();

    struct Step {
        const char* typed;  // added at the caret before the key
        Qt::Key key;
        const char* shown;
    };
    const Step steps[] = {
        {"a", Qt::Key_Tab, "anna: "},          // the most recent speaker first
        {"", Qt::Key_Tab, "amy: "},
        {"", Qt::Key_Backtab, "anna: "},
        {"hi b", Qt::Key_Tab, "anna: hi Bob "},
        {"on #a", Qt::Key_Tab, "anna: hi Bob on #a "},
        {"", Qt::Key_Tab, "anna: hi Bob on #abc "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        QTest::keyClicks(input, QString::fromUtf8(step.typed));
        Press(step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(input->text(), QString::fromUtf8(step.shown));
        EXPECT_EQ(input->cursorPosition(), input->text().size());
        EXPECT_EQ(QApplication::focusWidget(), input);
    }

    input->clear();
    QTest::keyClicks(input, QStringLiteral("/m"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(input->text(), QStringLiteral("/me "));
    // A word without completion stays as typed, and the focus stays too.
    input->setText(QStringLiteral("zz"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(input->text(), QStringLiteral("zz"));
    EXPECT_EQ(QApplication::focusWidget(), input);
}

TEST_F(ChatPageKeysTest, TabKeysSwitchCloseAndFindActivity)
{
    Join("#a", "bob");
    Join("#b", "bob");
    Join("#c", "bob");
    Activate();
    ASSERT_EQ(Model().SelectedTabIndex(), 3);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 0) << "wraps to the server tab";
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 3);
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(m_page->Tabs()->currentIndex(), 2);

    // New lines in #a, a line naming the user in #c: Alt+A goes to #c first, then to #a.
    Say("#a", "hello");
    Say("#c", "hi me");
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 3);
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 1);
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 1) << "nothing else has activity";

    Press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Session().windows.size() == 2; }));
    EXPECT_TRUE(m_services.questions.empty()) << "a channel tab closes without a question";

    // The server tab of a connected session asks first; "No" keeps the connection.
    Model().SetSelectedTabIndex(0);
    m_services.yesNoAnswers = {false};
    Press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(m_services.questions.size(), 1u);
    EXPECT_EQ(m_services.questions[0].text, u"Close the connection to Local?");
    EXPECT_TRUE(Session().IsConnected());
    m_services.yesNoAnswers = {true};
    Press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(m_server.WaitForLine("QUIT"), "QUIT :Leaving");
    EXPECT_FALSE(Session().IsConnected());
}

TEST_F(ChatPageKeysTest, PageKeysInTheInputBoxScrollTheChatArea)
{
    Join("#a", "bob");
    for (int i = 0; i < 80; ++i) Say("#a", "line " + std::to_string(i));
    Activate();
    render_qt::ChatTextView* chat = m_page->ChatArea();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->LineCount() > 80 && chat->IsFollowingEnd(); }));
    Press(Qt::Key_PageUp);
    EXPECT_FALSE(chat->IsFollowingEnd());
    EXPECT_EQ(QApplication::focusWidget(), m_page->Input());
    Press(Qt::Key_PageDown);
    Press(Qt::Key_PageDown);
    EXPECT_TRUE(chat->IsFollowingEnd());
}

TEST_F(ChatPageKeysTest, CtrlFOpensTheFindBarAndEscapeGivesTheInputItsFocusBack)
{
    Join("#a", "bob");
    Say("#a", "where is the Needle");
    Say("#a", "not here");
    Activate();
    FindBar* finder = m_page->Finder();
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(finder->IsOpen());
    EXPECT_EQ(QApplication::focusWidget(), finder->Field());
    QTest::keyClicks(finder->Field(), QStringLiteral("needle"));
    finder->SearchNow();
    EXPECT_EQ(finder->PositionLabel()->text(), u"1 of 1");

    QTest::keyClick(finder->Field(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finder->Field()->selectedText(), u"needle");

    QTest::keyClick(finder->Field(), Qt::Key_Escape);
    EXPECT_FALSE(finder->IsOpen());
    EXPECT_TRUE(m_page->ChatArea()->FindQuery().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), m_page->Input());
}

}  // namespace
}  // namespace parlix::pages
