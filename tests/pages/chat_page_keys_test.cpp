// The chat page's keyboard on the offscreen platform: Tab completion in the input box and Tab
// moving the focus without a word, the tab keys (Ctrl+PgUp, Ctrl+PgDown, Ctrl+W, Alt+A), the tab
// strip's own keys and screen reader interface, F6 regions, button keys, paging the chat area
// from the input box and the find bar (Ctrl+F, Escape).
#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controls/focus_cycle.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_toolbar.h"
#include "pages/chat/names_pane.h"
#include "pages/chat/window_tab_bar.h"
#include "pages/chat/find_bar.h"
#include "pages/chat_page_fixture.h"
#include "render/qt/chat_text_view.h"
#include "render/qt/topic_bar.h"

namespace parlix::pages {
namespace {

// Drives the chat page with simulated key presses and checks the text, focus, tab selection or IRC
// line that results. Joins and messages come through the scripted server, and each helper waits
// until the session has taken them in. Keys then go to the input box through Press, or straight to
// another widget such as the tab strip or the find field. Tab indices run through the tests: 0 is
// the server tab, and channels follow from 1 in the order they were joined, the newest being
// shown. Activate comes before checks on focus, because QApplication::focusWidget needs an active
// window.
class ChatPageKeysTest : public ChatPageTest {
protected:
    // Waits for the window system to report the page as active before giving the input box the
    // focus. Without an active window setFocus is merely remembered, and focusWidget would not
    // return the input.
    void Activate()
    {
        m_page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
        m_page->Input()->setFocus();
    }

    // Sends the key to the input box whichever widget has the focus, then flushes the page's
    // pending updates so the checks after it see the result. Keys meant for the find field or the
    // tab strip need QTest::keyClick on that widget instead.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_page->Input(), key, modifiers);
        m_page->FlushPendingUpdates();
    }

    // A message from nick in channel, handled once the window holds it.
    void SayAs(const std::string& nick, const std::string& channel, const std::string& text)
    {
        // The channel must have been joined already, since the window found here is used at once.
        // The line count is taken before sending; taken later, it could already include the new
        // line and the wait would never end well.
        const auto window = Session().FindWindow(engine::ToUtf16(channel));
        const std::size_t before = window->lines.Size();
        Receive(":" + nick + "!u@host PRIVMSG " + channel + " :" + text + "\r\n",
                [&] { return window->lines.Size() > before; });
    }
};

// Runs Tab completion as one growing line, then a command and a word that matches nothing. #a and
// #abc share a prefix so that a channel name has two candidates.
TEST_F(ChatPageKeysTest, TabCompletesNicksChannelsAndCommandsAndKeepsTheFocus)
{
    Join("#a", "amy anna Bob");
    Join("#abc", "amy");
    // Joining #abc left it on screen; tab 1 brings back #a, whose names and speakers the steps
    // rely on.
    Model().SetSelectedTabIndex(1);
    SayAs("amy", "#a", "first");
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the A and C of ACTION are such digits. As this action is anna's sole message, her coming
    // first below shows that an action counts as speaking.
    SayAs("anna", "#a", "\x01" "ACTION second\x01");
    Activate();
    ChatInputBox* input = m_page->Input();

    struct Step {
        const char* typed;  // added at the caret before the key
        Qt::Key key;
        const char* shown;
    };
    // The steps share one input line, so their order matters: each starts from the text the last
    // one left. An empty typed string goes on through the same candidates, as from "anna: " to
    // "amy: " and back. A nick at the start of the line gets a colon and a space; later in the
    // line, "b" becomes "Bob " with a space alone, and takes the case of the names list.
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
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier set, so both are sent.
        Press(step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(input->text(), QString::fromUtf8(step.shown));
        EXPECT_EQ(input->cursorPosition(), input->text().size());
        // An unhandled Tab would move the focus to the next widget, so this shows that the input
        // box used the key itself.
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

// Follows the selected index through four tabs: the server at 0, then #a, #b and #c at 1 to 3. The
// later checks depend on where the earlier keys left the selection.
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
    // Read from the tab strip instead of the model, which shows that the widget follows the
    // model's selection.
    EXPECT_EQ(m_page->Tabs()->currentIndex(), 2);

    // New lines in #a, a line naming the user in #c: Alt+A goes to #c first, then to #a.
    Say("#a", "hello");
    // #b is on screen here, so both messages land in windows out of sight. The one in #c holds the
    // user's nick "me" and so outranks the earlier one in #a.
    Say("#c", "hi me");
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 3);
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 1);
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 1) << "nothing else has activity";

    Press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #a");
    // Three channels less #a leaves two; the server tab is not counted among the session's
    // windows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Session().windows.size() == 2; }));
    EXPECT_TRUE(m_services.questions.empty()) << "a channel tab closes without a question";

    // The server tab of a connected session asks first; "No" keeps the connection.
    Model().SetSelectedTabIndex(0);
    // The answer has to be in place before the key press, as the question is put and answered
    // while the key is handled.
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

// Pages the chat area while the focus stays in the input box. Eighty messages make the text longer
// than the view, so there is something to scroll.
TEST_F(ChatPageKeysTest, PageKeysInTheInputBoxScrollTheChatArea)
{
    Join("#a", "bob");
    for (int i = 0; i < 80; ++i) Say("#a", "line " + std::to_string(i));
    Activate();
    render_qt::ChatTextView* chat = m_page->ChatArea();
    // Waits for the view itself, not just the window's lines, to hold the text and stand at its
    // end; otherwise the paging would start from an unknown position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->LineCount() > 80 && chat->IsFollowingEnd(); }));
    Press(Qt::Key_PageUp);
    EXPECT_FALSE(chat->IsFollowingEnd());
    EXPECT_EQ(QApplication::focusWidget(), m_page->Input());
    // Two pages down against one page up, so the end is reached even if a single page stops short
    // of it.
    Press(Qt::Key_PageDown);
    Press(Qt::Key_PageDown);
    EXPECT_TRUE(chat->IsFollowingEnd());
}

// Takes the find bar through opening, searching, a repeated Ctrl+F and closing. The lower case
// "needle" has to match "Needle", so the search ignores case.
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
    // Runs the search directly, so the label can be read on the next line without a wait.
    finder->SearchNow();
    EXPECT_EQ(finder->PositionLabel()->text(), u"1 of 1");

    // With the bar already open, Ctrl+F selects the old query, so typing would replace it.
    QTest::keyClick(finder->Field(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finder->Field()->selectedText(), u"needle");

    // Escape must also clear the query in the chat area, not just hide the bar.
    QTest::keyClick(finder->Field(), Qt::Key_Escape);
    EXPECT_FALSE(finder->IsOpen());
    EXPECT_TRUE(m_page->ChatArea()->FindQuery().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), m_page->Input());
}

// Walks the focus chain from an empty input until it comes round, then compares the widgets met
// with the page's buttons.
TEST_F(ChatPageKeysTest, TabWithoutAWordWalksEveryButtonOfThePageAndShiftTabWalksBack)
{
    Join("#a", "bob");
    Activate();
    ChatInputBox* input = m_page->Input();
    std::set<QWidget*> reached;
    QWidget* focus = input;
    // The limit turns a chain that never returns to the input into a failure instead of an endless
    // loop.
    for (int step = 0; step < 200; ++step) {
        // The key goes to whichever widget has the focus now, so a widget's own Tab handling takes
        // part. The tab strip, for one, uses Tab to step to a cross and may come up more than
        // once, which the set absorbs.
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (focus == input) break;
        reached.insert(focus);
    }
    ASSERT_EQ(focus, input) << "Tab comes round to the input again";
    for (auto* button : m_page->findChildren<QAbstractButton*>()) {
        // Hidden and disabled buttons cannot take the focus, and buttons that belong to the tab
        // strip are left out because the strip itself is checked below.
        if (!button->isVisibleTo(m_page.get()) || !button->isEnabled() || button->parent() == m_page->Tabs()) continue;
        EXPECT_TRUE(reached.count(static_cast<QWidget*>(button))) << button->objectName().toStdString() << " is not reached";
    }
    EXPECT_TRUE(reached.count(static_cast<QWidget*>(m_page->Tabs())));
    EXPECT_TRUE(reached.count(static_cast<QWidget*>(m_page->SendButton())));

    // Shift+Tab from an empty input goes back; with a word before the caret it completes.
    QTest::keyClick(input, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), input);
    input->setFocus();
    input->setText(QStringLiteral("bo"));
    QTest::keyClick(input, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(input->text(), QStringLiteral("bob: "));
    EXPECT_EQ(QApplication::focusWidget(), input);
}

// Checks that the strip keeps a keyboard position apart from the selected tab: arrows, Home and
// End move the first, while Space and Enter make it the selection.
TEST_F(ChatPageKeysTest, TheTabStripSelectsAndClosesByKeyboard)
{
    Join("#a", "bob");
    Join("#b", "bob");
    Activate();
    WindowTabBar* tabs = m_page->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    tabs->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(tabs->FocusTab(), 2) << "the focus starts on the selected tab";

    struct Step {
        const char* name;
        Qt::Key key;
        int focusTab;
        bool onCross;
        int selected;
    };
    // Selecting a window hands the focus to its input, as a click on its tab does; the steps
    // after one come back to the strip.
    const Step steps[] = {
        {"Left moves the keyboard, not the selection", Qt::Key_Left, 1, false, 2},
        {"Home goes to the first tab", Qt::Key_Home, 0, false, 2},
        {"Left stops at the first tab", Qt::Key_Left, 0, false, 2},
        {"Right goes on", Qt::Key_Right, 1, false, 2},
        {"Tab goes to the tab's cross", Qt::Key_Tab, 1, true, 2},
        {"Shift+Tab back to the tab", Qt::Key_Backtab, 1, false, 2},
        {"Space selects", Qt::Key_Space, 1, false, 1},
        {"End goes to the last tab", Qt::Key_End, 2, false, 1},
        {"Enter selects", Qt::Key_Return, 2, false, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Coming back to the strip starts again on the selected tab. After Space selects 1, End
        // therefore moves from 1 to 2 while the selection stays at 1.
        if (!tabs->hasFocus()) tabs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tabs, step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        m_page->FlushPendingUpdates();
        EXPECT_EQ(tabs->FocusTab(), step.focusTab);
        EXPECT_EQ(tabs->CloseFocused(), step.onCross);
        EXPECT_EQ(tabs->currentIndex(), step.selected);
        if (step.key != Qt::Key_Space && step.key != Qt::Key_Return) {
            EXPECT_EQ(QApplication::focusWidget(), tabs) << "only a selection moves the focus";
        }
    }

    // Delete on a tab, and Enter on a focused cross, close it.
    QTest::keyClick(tabs, Qt::Key_Delete);
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #b");
    m_page->FlushPendingUpdates();
    ASSERT_EQ(tabs->count(), 2);
    tabs->setFocus(Qt::TabFocusReason);
    // Home and Right lead to tab 1, which is #a, from any starting tab; Tab then steps to its
    // cross, where Enter closes instead of selecting.
    QTest::keyClick(tabs, Qt::Key_Home);
    QTest::keyClick(tabs, Qt::Key_Right);
    QTest::keyClick(tabs, Qt::Key_Tab);
    ASSERT_TRUE(tabs->CloseFocused());
    QTest::keyClick(tabs, Qt::Key_Return);
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #a");
}

// Reads the strip as a tree: the strip holds tabs and a channel's tab holds its close button. The
// channel name has an ampersand because Qt tab labels treat one as a shortcut mark, and the spoken
// name must still be "#r&d".
TEST_F(ChatPageKeysTest, TheTabStripTellsScreenReadersItsTabsAndCloseButtons)
{
    Join("#r&d", "bob");
    Activate();
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(m_page->Tabs());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->role(), QAccessible::PageTabList);
    EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("Windows"));
    ASSERT_EQ(strip->childCount(), 2);
    QAccessibleInterface* tab = strip->child(1);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), QStringLiteral("#r&d"));
    EXPECT_TRUE(tab->state().selected);
    // Looking up a child and asking for its parent must lead back to the same interfaces, since
    // screen readers walk the tree both ways.
    EXPECT_EQ(strip->indexOfChild(tab), 1);
    EXPECT_EQ(tab->parent(), strip);
    ASSERT_EQ(tab->childCount(), 1);
    QAccessibleInterface* cross = tab->child(0);
    EXPECT_EQ(cross->role(), QAccessible::Button);
    EXPECT_EQ(cross->text(QAccessible::Name), QStringLiteral("Close #r&d"));
    EXPECT_EQ(cross->parent(), tab);

    QAccessibleActionInterface* serverTab = strip->child(0)->actionInterface();
    ASSERT_NE(serverTab, nullptr);
    serverTab->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Model().SelectedTabIndex(), 0);
    // The interface obtained earlier reports the new state, so it reads the strip live instead of
    // keeping a copy.
    EXPECT_FALSE(tab->state().selected);
    ASSERT_TRUE(tab->actionInterface()->actionNames().contains(QStringLiteral("close")));
    tab->actionInterface()->doAction(QStringLiteral("close"));
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #r&d");
}

TEST_F(ChatPageKeysTest, TheChatAreaReadsItsLinesAndTheTopicBarItsTopic)
{
    Join("#a", "bob");
    SayAs("bob", "#a", "hello there");
    // Numeric 332 carries a channel's topic, and \x02 switches bold on and off. The accessible
    // name below must be the plain "Our topic" without those codes.
    Receive(":irc.test 332 me #a :\x02Our\x02 topic\r\n", [&] {
        return m_page->TopicArea()->View().LineCount() > 0;
    });
    Activate();
    m_page->FlushPendingUpdates();

    QAccessibleInterface* chat = QAccessible::queryAccessibleInterface(m_page->ChatArea());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->text(QAccessible::Name), QStringLiteral("Chat messages"));
    ASSERT_NE(chat->textInterface(), nullptr);
    const QString text = chat->textInterface()->text(0, -1);
    // The check starts at the closing bracket and leaves out what stands before it in the line.
    EXPECT_TRUE(text.contains(QStringLiteral("] <bob> hello there\n"))) << text.toStdString();

    QAccessibleInterface* topic = QAccessible::queryAccessibleInterface(m_page->TopicArea());
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->text(QAccessible::Name), QStringLiteral("Our topic"));
    EXPECT_EQ(topic->text(QAccessible::Description), QStringLiteral("Channel topic"));
}

// Covers the F6 order of regions, the formatting keys against their buttons, and the key that
// leaves the channel. That key comes last, as the earlier steps need the channel open.
TEST_F(ChatPageKeysTest, F6RegionsAndButtonKeys)
{
    Join("#a", "bob");
    Activate();
    // F6 goes round the page's regions in order, and Shift+F6 back.
    const std::vector<QWidget*> regions = m_page->FocusRegions();
    const std::vector<QWidget*> expected{m_page->Tabs(), m_page->ChatArea(), m_page->Names(), m_page->Input()};
    EXPECT_EQ(regions, expected);
    // Activate left the focus in the input, the last region, so the first step forward wraps to
    // the tabs. The loop ends on the input again, which is why one step back then gives the names.
    for (QWidget* region : expected) {
        EXPECT_EQ(controls::CycleFocus(regions, true), region);
        EXPECT_EQ(QApplication::focusWidget(), region);
    }
    EXPECT_EQ(controls::CycleFocus(regions, false), m_page->Names());

    // Each formatting key types what its button types, and the button's tip names the key.
    const std::pair<Qt::Key, const char*> formats[] = {
        {Qt::Key_B, "BoldButton"}, {Qt::Key_I, "ItalicsButton"}, {Qt::Key_U, "UnderlineButton"}};
    for (const auto& [key, name] : formats) {
        SCOPED_TRACE(name);
        QAbstractButton* button = m_page->ChannelToolbar()->Button(QLatin1String(name));
        m_page->Input()->setFocus();
        m_page->Input()->clear();
        button->click();
        // The button's result serves as the expected text for the key. It must not be empty, or a
        // button and a key that both did nothing would count as equal.
        const QString clicked = m_page->Input()->text();
        m_page->Input()->clear();
        Press(key, Qt::ControlModifier);
        EXPECT_FALSE(clicked.isEmpty());
        EXPECT_EQ(m_page->Input()->text(), clicked);
        EXPECT_TRUE(button->toolTip().contains(QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText)));
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << "a click leaves the focus in the input";
    }

    Press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #a");
}

}  // namespace
}  // namespace parlix::pages
