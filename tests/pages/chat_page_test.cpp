// The chat page with real widgets on the offscreen platform, its session connected to a loopback
// server: suggestions, history, Escape, formatting codes, tab colours, closing tabs, pausing, the
// nick menu, the join dialog, saving the log and the names pane's dark colours.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/command_processor.h"
#include "commands/command_suggestions.h"
#include "controls/resizer.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/ui_dispatcher.h"
#include "pages/chat/channel_list_dialog.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_page.h"
#include "pages/chat/chat_toolbar.h"
#include "pages/chat/colour_palette.h"
#include "pages/chat/connection_bar.h"
#include "pages/chat/input_dialog.h"
#include "pages/chat/names_list_model.h"
#include "pages/chat/names_pane.h"
#include "pages/chat/suggestion_list.h"
#include "pages/chat_page_fixture.h"
#include "render/nick_colour.h"
#include "render/qt/chat_text_view.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/qt/event_loop_dispatcher.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

namespace parlix::pages {
namespace {

// Reads the rows from top to bottom, hidden ones included, so a comparison with its result checks
// the order and the exact number of entries as well as their texts.
std::vector<QString> ListTexts(const QListWidget* list)
{
    std::vector<QString> texts;
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text());
    return texts;
}

// Follows the list through three states of the box: a lone slash shows the whole command table, a
// further letter narrows it, and an empty box closes it. The full list is built from the command
// table itself, so a new command needs no change at that step.
TEST_F(ChatPageTest, ASlashOpensTheCommandSuggestionsAndDeletingItClosesThem)
{
    Type(QStringLiteral("/"));
    std::vector<QString> all;
    for (const auto& command : commands::CommandSuggestions()) all.push_back(QString::fromStdU16String(command));
    EXPECT_TRUE(m_page->Suggestions()->isVisible());
    EXPECT_EQ(ListTexts(m_page->Suggestions()), all);
    Type(QStringLiteral("q"));
    // The box now holds "/q", so just the commands that begin that way remain. Two of the entries
    // end in a space and "/quit" does not; the space is part of the suggestion and reaches the box
    // with it.
    EXPECT_EQ(ListTexts(m_page->Suggestions()), (std::vector<QString>{"/query ", "/quit", "/quote "}));
    // Row 2 is "/quote ". The signal is emitted by hand in place of a mouse click, and the row is
    // selected first, as a real click would leave it.
    m_page->Suggestions()->item(2)->setSelected(true);
    emit m_page->Suggestions()->itemClicked(m_page->Suggestions()->item(2));
    EXPECT_EQ(m_page->Input()->text(), QStringLiteral("/quote "));
    EXPECT_FALSE(m_page->Suggestions()->isVisible());
    // Without this the next slash would be typed behind "/quote " and would not be the start of a
    // command.
    m_page->Input()->clear();
    Type(QStringLiteral("/"));
    EXPECT_TRUE(m_page->Suggestions()->isVisible());
    QTest::keyClick(m_page->Input(), Qt::Key_Backspace);
    EXPECT_FALSE(m_page->Suggestions()->isVisible());
}

TEST_F(ChatPageTest, UpAndDownRecallSentLinesAndEscapeEmptiesTheBox)
{
    for (const char* line : {"/quote one", "/quote two", "/quote three"}) Submit(QLatin1String(line));
    // Waits for the last of the three lines at the server, so they have been sent before the
    // recall begins.
    m_server.WaitForLine("three");
    struct Step {
        Qt::Key key;
        const char* shown;
    };
    // Up starts at the newest line and goes back; Down comes forward and ends in an empty box. The
    // second Down on the empty box must not move the position any further, which the last Up
    // proves: it shows "/quote three" at once.
    const std::vector<Step> steps = {{Qt::Key_Up, "/quote three"}, {Qt::Key_Up, "/quote two"},
                                     {Qt::Key_Down, "/quote three"}, {Qt::Key_Down, ""}, {Qt::Key_Down, ""},
                                     {Qt::Key_Up, "/quote three"}};
    for (const Step& step : steps) {
        QTest::keyClick(m_page->Input(), step.key);
        EXPECT_EQ(m_page->Input()->text(), QLatin1String(step.shown));
    }
    // The box shows the newest line at this point. If Escape emptied the text but kept the
    // position, the next Up would go one further back to "/quote two"; with the position at 0 it
    // shows "/quote three" again.
    QTest::keyClick(m_page->Input(), Qt::Key_Escape);
    EXPECT_EQ(m_page->Input()->text(), QString());
    EXPECT_EQ(Session().HistoryPosition, 0);
    QTest::keyClick(m_page->Input(), Qt::Key_Up);
    EXPECT_EQ(m_page->Input()->text(), QStringLiteral("/quote three"));
}

// Each button is tried twice on "abcd": with a bare caret, where one code goes in, and with a
// selection, where the same code goes in on both sides because it switches the format on and off
// again.
TEST_F(ChatPageTest, FormattingButtonsInsertTheirCodeAtTheCaretOrAroundTheSelection)
{
    struct Case {
        const char* button;
        char16_t code;
    };
    for (const Case c : {Case{"BoldButton", u'\x02'}, Case{"ItalicsButton", u'\x16'}, Case{"UnderlineButton", u'\x1F'}}) {
        SCOPED_TRACE(c.button);
        m_page->Input()->setText(QStringLiteral("abcd"));
        m_page->Input()->setCursorPosition(2);
        QTest::mouseClick(Button(m_page->ServerToolbar(), c.button), Qt::LeftButton);
        EXPECT_EQ(m_page->Input()->text(), QStringLiteral("ab") + QChar(c.code) + QStringLiteral("cd"));
        // The text is five characters long with the code in it, so the caret stands at its end and
        // not right behind the code.
        EXPECT_EQ(m_page->Input()->cursorPosition(), 5);
        // A widget in an inactive window reports no focus, so the focus is required only when the
        // page's window is the active one.
        EXPECT_TRUE(m_page->Input()->hasFocus() || !m_page->isActiveWindow());
        m_page->Input()->setText(QStringLiteral("abcd"));
        m_page->Input()->setSelection(1, 3);
        QTest::mouseClick(Button(m_page->ServerToolbar(), c.button), Qt::LeftButton);
        EXPECT_EQ(m_page->Input()->text(), QStringLiteral("a") + QChar(c.code) + QStringLiteral("bc") + QChar(c.code) +
                                               QStringLiteral("d"));
        // The closing code is the character at index 4, so position 5 lies just behind it and
        // before the "d".
        EXPECT_EQ(m_page->Input()->cursorPosition(), 5);
    }
}

// The Color button opens the sixteen colours; a text colour goes in alone, a background with
// the text colour picked last, and a selection is coloured up to a closing code.
TEST_F(ChatPageTest, TheColourPaletteInsertsTheCodeOfThePickedColours)
{
    ChatInputBox* input = m_page->Input();
    input->setText(QStringLiteral("abcd"));
    input->setCursorPosition(2);
    QTest::mouseClick(Button(m_page->ServerToolbar(), "ColorButton"), Qt::LeftButton);
    ColourPalette* palette = m_page->Palette();
    ASSERT_TRUE(palette->isVisible());
    // One button for the text colour and one for the background for each of the sixteen colours: 2
    // x 16 = 32.
    EXPECT_EQ(palette->findChildren<QToolButton*>().size(), 32);
    QTest::mouseClick(palette->findChild<QToolButton*>(QStringLiteral("Foreground4")), Qt::LeftButton);
    EXPECT_FALSE(palette->isVisible());
    // The literal is split after \x03 because a hex escape takes in as many hex digits as follow,
    // and "04cd" consists of nothing else. The colour is written with two digits, so a digit typed
    // after it is not read as part of the number.
    EXPECT_EQ(input->text(), QStringLiteral("ab\x03" "04cd"));
    // Two letters, three characters of colour code and two more letters make 7, the end of the
    // text.
    EXPECT_EQ(input->cursorPosition(), 7);

    input->setText(QStringLiteral("hello"));
    input->setSelection(0, 5);
    QTest::mouseClick(Button(m_page->ServerToolbar(), "ColorButton"), Qt::LeftButton);
    // Only a background is picked this time. The 04 in the result is the text colour chosen in the
    // first half, so this part depends on the one before it.
    QTest::mouseClick(palette->findChild<QToolButton*>(QStringLiteral("Background15")), Qt::LeftButton);
    EXPECT_EQ(input->text(), QStringLiteral("\x03" "04,15hello\x03"));
}

// The server's tab has index 0, "#a" has 1 and "#b" has 2. The tab joined last is the shown one,
// so lines for "#a" arrive unseen and those for "#b" do not.
TEST_F(ChatPageTest, TabColoursFollowTheUnreadMarkers)
{
    Join("#a", "bob");
    Join("#b", "bob");
    WindowTabBar* tabs = m_page->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    // The unmarked colour is taken from the page's own palette, so the test does not depend on the
    // colours of the platform's style.
    const QColor quiet = m_page->palette().color(QPalette::WindowText);
    EXPECT_EQ(tabs->currentIndex(), 2);
    struct Step {
        const char* name;
        const char* channel;
        const char* text;
        QColor tabA;
    };
    // The steps build on each other and their order matters: the plain line first gives the weaker
    // colour, the mention replaces it, and the later plain line must not bring the weaker one
    // back.
    const std::vector<Step> steps = {
        {"a line in a hidden channel", "#a", "hello", QColor(255, 0, 255)},
        {"a line naming the user", "#a", "hi me!", QColor(0, 128, 255)},
        {"a later plain line keeps the mention colour", "#a", "anyone?", QColor(0, 128, 255)},
        {"lines in the shown channel leave the hidden tab as it is", "#b", "here", QColor(0, 128, 255)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Say(step.channel, step.text);
        EXPECT_EQ(tabs->tabTextColor(1), step.tabA);
        EXPECT_EQ(tabs->tabTextColor(2), quiet);
    }
    // Showing the tab counts as reading it and clears its marker. The flush applies the page's
    // pending updates now, so the colour can be checked on the next line.
    tabs->setCurrentIndex(1);
    m_page->FlushPendingUpdates();
    EXPECT_EQ(tabs->tabTextColor(1), quiet);
    EXPECT_EQ(Model().SelectedTabIndex(), 1);
}

// The tabs are the server at 0, "#test" at 1 and the query with bob at 2. Both closings use index
// 1, because the query moves up into the place of the closed channel.
TEST_F(ChatPageTest, ClosingAChannelTabPartsItAndAQueryTabJustGoes)
{
    Join("#test", "bob");
    Model().OpenQuery(u"bob");
    m_page->FlushPendingUpdates();
    WindowTabBar* tabs = m_page->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    // Emits the tab bar's own signal, as its close button would, so the test needs no position for
    // that button.
    emit tabs->tabCloseRequested(1);
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #test");
    m_page->FlushPendingUpdates();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("bob"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    emit tabs->tabCloseRequested(1);
    m_page->FlushPendingUpdates();
    EXPECT_EQ(tabs->count(), 1);
    // The server's tab is still there, yet the session has no windows left: that list holds the
    // channels and queries, not the server tab.
    EXPECT_TRUE(Session().windows.empty());
}

// Takes the line count before pausing and compares against it twice: the three lines must not show
// while paused, and must then appear in full, which gives the old count plus 3.
TEST_F(ChatPageTest, PausingKeepsNewLinesBackUntilResumed)
{
    Join("#test", "bob");
    render_qt::ChatTextView* chat = m_page->ChatArea();
    QToolButton* pause = Button(m_page->ChannelToolbar(), "PauseButton");
    const std::size_t shown = chat->LineCount();
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(pause->isChecked());
    for (const char* text : {"one", "two", "three"}) Say("#test", text);
    EXPECT_EQ(chat->LineCount(), shown);
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_FALSE(pause->isChecked());
    EXPECT_EQ(chat->LineCount(), shown + 3);
    EXPECT_NE(chat->ExportFormattedText().find("three"), std::string::npos);
}

TEST_F(ChatPageTest, TheNickMenuRunsTheChosenActionForEachSelectedNick)
{
    Join("#test", "bob +carl dave");
    NamesPane* names = m_page->Names();
    ASSERT_TRUE(names->isVisible());
    // The three names given to the join and the user's own nick make 4.
    ASSERT_EQ(names->Count(), 4);
    struct Case {
        const char* action;
        std::vector<std::string> lines;
    };
    // The expected lines stand in the order they are sent. Ban first sets the mode for both nicks
    // and only then kicks both, so its four lines are not grouped by nick.
    const std::vector<Case> cases = {
        {"Whois", {"WHOIS bob", "WHOIS carl"}},
        {"CtcpVersion", {"PRIVMSG bob :\x01VERSION\x01", "PRIVMSG carl :\x01VERSION\x01"}},
        {"Kick", {"KICK #test bob :Get lost!", "KICK #test carl :Get lost!"}},
        {"Ban", {"MODE #test +b bob!*@*", "MODE #test +b carl!*@*", "KICK #test bob :Get lost!", "KICK #test carl :Get lost!"}},
        {"Op", {"MODE #test +o bob", "MODE #test +o carl"}},
        {"Devoice", {"MODE #test -v bob", "MODE #test -v carl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The nicks are selected afresh for each action, so that no case depends on what the
        // previous one did to the selection.
        names->SelectNicks({u"bob", u"carl"});
        // The pane sorts by rank, so row 0 is the user's own nick and row 1 is carl, who is one of
        // the selected. The menu is thus opened on a row inside the selection.
        const QRect row = names->visualRect(names->model()->index(1, 0));
        QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(), names->viewport()->mapToGlobal(row.center()));
        // The event is delivered before this call returns, so the menu can be asked for straight
        // away.
        QCoreApplication::sendEvent(names->viewport(), &event);
        QMenu* menu = m_page->NickMenu();
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QLatin1String(c.action));
        ASSERT_NE(action, nullptr);
        action->trigger();
        menu->hide();
        // Waits by the first four characters, such as "WHOI", and then compares the whole line, so
        // a wrong nick or reason shows up as a difference in text. Two lines with the same start
        // must come in the listed order.
        for (const auto& line : c.lines) EXPECT_EQ(m_server.WaitForLine(line.substr(0, 4)), line);
    }
}

// The chat area's own menus: a nick that speaks in the channel gets the names pane's menu; a
// channel named in a line joins on a double click; an address goes to the desktop on a click.
TEST_F(ChatPageTest, NicksChannelsAndAddressesInTheChatActAsTheirMenusSay)
{
    Join("#test", "bob carl");
    Say("#test", "try #other or https://a.example/x#top");
    render_qt::ChatTextView* chat = m_page->ChatArea();
    // The line said last is the bottom one, and the positions below are counted in it.
    const std::size_t line = chat->LineCount() - 1;
    // Gives the centre of one drawn character. A missing box is recorded with EXPECT, since ASSERT
    // cannot be used in a function that returns a value; the null point then lets the test go on
    // to its own checks.
    const auto point = [&](int position) {
        const auto box = chat->CharacterRect(line, position);
        EXPECT_TRUE(box.has_value()) << position;
        return box ? box->center() : QPoint();
    };
    // The drawn text of the line, where the positions of its words are counted: the copy without
    // the nick, which stands in the nick column.
    chat->SelectAll();
    QString shown = chat->SelectedText().split(u'\n').last();
    chat->ClearSelection();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("<bob> ")));
    // "<bob> " is six characters. With them gone an index in this string is the character's
    // position in the drawn line: "#other" starts at 4 and "https" at 14.
    shown.remove(0, 6);

    // The nick in the column, just left of the separator.
    const int textLeft = point(0).x() - chat->CharacterRect(line, 0)->width() / 2;
    const QPoint nick(textLeft - static_cast<int>(chat->NickColumnWidth() / 2), point(0).y());
    // Makes sure the computed point really hits the nick, so that a change in the layout fails
    // here and not later as a missing menu.
    ASSERT_EQ(chat->NickColumnTextAt(nick), QStringLiteral("bob"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, nick, chat->viewport()->mapToGlobal(nick));
    QCoreApplication::sendEvent(chat->viewport(), &event);
    QMenu* menu = m_page->NickMenu();
    ASSERT_NE(menu, nullptr);
    auto* whois = menu->findChild<QAction*>(QStringLiteral("Whois"));
    ASSERT_NE(whois, nullptr);
    whois->trigger();
    menu->hide();
    EXPECT_EQ(m_server.WaitForLine("WHOI"), "WHOIS bob");

    // Aims two characters into the word, at index 6, to stay clear of its edges.
    const QPoint channel = point(static_cast<int>(shown.indexOf(QStringLiteral("#other"))) + 2);
    QTest::mouseClick(chat->viewport(), Qt::LeftButton, {}, channel);
    QTest::mouseDClick(chat->viewport(), Qt::LeftButton, {}, channel);
    EXPECT_EQ(m_server.WaitForLine("JOIN"), "JOIN #other");

    const QPoint address = point(static_cast<int>(shown.indexOf(QStringLiteral("https"))) + 3);
    QTest::mouseClick(chat->viewport(), Qt::LeftButton, {}, address);
    // The address has a "#" in it too, but "#top" must stay part of it and not be taken for a
    // channel. As the whole list is compared, this also shows that the clicks on "#other" opened
    // nothing on the desktop.
    EXPECT_EQ(m_services.opened, std::vector<std::u16string>{u"https://a.example/x#top"});
}

// The button asks for the list and shows the table, which fills as the replies arrive; the
// header sorts, the filter and the minimum narrow it, and Enter joins the chosen channel.
TEST_F(ChatPageTest, TheChannelListFillsATableThatSortsFiltersAndJoins)
{
    Button(m_page->ServerToolbar(), "ChannelListButton")->click();
    EXPECT_EQ(m_server.WaitForLine("LIST"), "LIST");
    ChannelListDialog* list = m_page->ChannelList();
    ASSERT_TRUE(list->isVisible());
    // Counts the channels received so far, whether or not the table shows them yet; the waits
    // below rely on it.
    const auto received = [&] { return list->Model().Total(); };
    // The replies come in two parts, the first without an end of list, to show that channels are
    // taken in before the list is complete. The literals are split where a letter or digit after
    // the code would be read as part of its hex escape.
    Receive(":irc.test 321 me Channel :Users  Name\r\n"
            ":irc.test 322 me #big 120 :\x02" "Big\x02 talk about \x03" "4rust\r\n"
            ":irc.test 322 me #small 3 :quiet corner\r\n",
            [&] { return received() == 2; });
    Receive(":irc.test 322 me #Rusty 40 :tools\r\n:irc.test 323 me :End of LIST\r\n",
            [&] { return received() == 3; });
    // Brings the received channels into the table now, so the rows can be read on the next lines.
    list->Flush();
    QTableView* table = list->Table();
    // Reads one column in the order of the view's model, so sorting and filtering both show in the
    // result.
    const auto column = [&](int c) {
        QStringList texts;
        for (int row = 0; row < table->model()->rowCount(); ++row) texts << table->model()->index(row, c).data().toString();
        return texts;
    };
    EXPECT_EQ(column(0), (QStringList{"#big", "#Rusty", "#small"})) << "busiest first";
    EXPECT_EQ(column(2).first(), QStringLiteral("Big talk about rust")) << "the topic without codes";
    EXPECT_EQ(list->CountLabel()->text(), QStringLiteral("3 of 3 channels shown"));

    table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // This order happens to equal the one by users, 120, 40 and 3, so the descending check below
    // is what proves that the header sorts. An order that minded letter case would put "#Rusty"
    // first, as capitals come before small letters.
    EXPECT_EQ(column(0), (QStringList{"#big", "#Rusty", "#small"})) << "by name, letter case aside";
    table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    EXPECT_EQ(column(0), (QStringList{"#small", "#Rusty", "#big"}));

    // "#Rusty" matches by its name and "#big" by its topic, "Big talk about rust". The descending
    // order by name set above still holds.
    QTest::keyClicks(list->FilterBox(), "RUST");
    EXPECT_EQ(column(0), (QStringList{"#Rusty", "#big"})) << "name or topic, letter case aside";
    // Both filters apply together: of the two rows left, 120 users pass the minimum of 50 and 40
    // do not. The label goes on counting against the 3 received.
    list->MinimumUsersBox()->setValue(50);
    EXPECT_EQ(column(0), (QStringList{"#big"}));
    EXPECT_EQ(list->CountLabel()->text(), QStringLiteral("1 of 3 channels shown"));

    table->setFocus();
    // Enter acts on the current row, so one is set before the key is sent.
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(m_server.WaitForLine("JOIN"), "JOIN #big");

    // A list the user typed for starts the table afresh.
    Receive(":irc.test 321 me Channel :Users  Name\r\n:irc.test 322 me #new 1 :x\r\n", [&] { return received() == 1; });
    list->Flush();
    EXPECT_EQ(list->Model().Shown(0).channel, "#new");
}

// Each name is sent once with the button and once with Enter. "test" shows that a missing "#" is
// added; "#ru" and "#pa" are the starts of the two favourites, "#rust" and "#parlix".
TEST_F(ChatPageTest, TheJoinDialogOffersFavouritesAndJoinsWhatWasTyped)
{
    struct Case {
        const char* typed;
        const char* sent;
    };
    // Typing the start of a favourite joins what was typed, never the favourite: favourites are
    // offered in a list, not completed into the box.
    for (const Case c : {Case{"test", "JOIN #test"}, Case{"#news", "JOIN #news"}, Case{"#ru", "JOIN #ru"},
                         Case{"#pa", "JOIN #pa"}}) {
        for (const bool byEnter : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (byEnter ? " with Enter" : " with the button"));
            QTest::mouseClick(Button(m_page->ServerToolbar(), "JoinButton"), Qt::LeftButton);
            InputDialog* dialog = m_page->Dialog();
            ASSERT_TRUE(dialog->isVisible());
            // Still two entries on each later round, so joining a channel from here does not add
            // it to the favourites.
            EXPECT_EQ(dialog->TextBox()->count(), 2);
            EXPECT_EQ(dialog->TextBox()->itemText(0), QStringLiteral("#parlix"));
            EXPECT_EQ(dialog->TextBox()->itemText(1), QStringLiteral("#rust"));
            QTest::keyClicks(dialog->TextBox()->lineEdit(), QLatin1String(c.typed));
            // Checked before sending, because a box that completed the text in place would already
            // show "#rust" for "#ru".
            EXPECT_EQ(dialog->TextBox()->currentText(), QLatin1String(c.typed));
            if (byEnter) {
                QTest::keyClick(dialog->TextBox()->lineEdit(), Qt::Key_Return);
            } else {
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("PrimaryButton")), Qt::LeftButton);
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
            EXPECT_EQ(m_server.WaitForLine("JOIN"), c.sent);
        }
    }
}

// Names from the server reach the tabs, tooltips and labels as the text they are: no markup is
// read in them and "&" is no shortcut mark.
TEST_F(ChatPageTest, ServerTextIsShownAsPlainText)
{
    // A channel name cannot contain spaces, so slashes stand between the parts of the tag. Read as
    // markup it would become a very wide picture and bold text.
    const QString markup = QStringLiteral("#<img/src=x/width=20000><b>bold</b>");
    Join("#r&d", "bob");
    Join(markup.toStdString(), "bob");
    // Eve's user and host carry the two halves of a bold tag, which close up once they are joined
    // as "<b>e@h</b>". The wait is for three members: the user, bob and eve.
    Receive(":eve!<b>e@h</b> JOIN #r&d\r\n", [&] { return Session().FindChannel(u"#r&d")->nicks.size() == 3; });
    WindowTabBar* tabs = m_page->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("#r&&d")) << "shown as #r&d, not #rd";
    // Treats a tip as Qt does: one that looks like rich text is rendered, any other is shown as it
    // stands. A tip may therefore be escaped or plain, as long as the reader sees the right text.
    const auto shownAs = [](const QString& tip) {
        QTextDocument document;
        document.setHtml(tip);
        return Qt::mightBeRichText(tip) ? document.toPlainText() : tip;
    };
    EXPECT_EQ(shownAs(tabs->tabToolTip(1)), QStringLiteral("#r&d"));
    EXPECT_EQ(shownAs(tabs->tabToolTip(2)), markup);
    EXPECT_EQ(tabs->tabText(2), markup);

    // The pane lists the members of the shown channel, and the channel joined last is in front, so
    // "#r&d" is selected before eve is looked for.
    tabs->setCurrentIndex(1);
    m_page->FlushPendingUpdates();
    QAbstractItemModel* names = m_page->Names()->model();
    int eve = -1;
    for (int row = 0; row < names->rowCount(); ++row) {
        if (names->index(row, 0).data(NamesListModel::kNickRole).toString() == QStringLiteral("eve")) eve = row;
    }
    ASSERT_GE(eve, 0);
    EXPECT_EQ(shownAs(names->index(eve, 0).data(Qt::ToolTipRole).toString()), QStringLiteral("<b>e@h</b>"));

    for (QLabel* label : m_page->InfoBar()->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            // A label's default format guesses from the text whether it is markup, so plain text
            // has to be set on it. Labels without text are passed over.
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    EXPECT_EQ(m_page->Dialog()->findChild<QLabel*>()->textFormat(), Qt::PlainText);
}

// A QLineEdit stops at 32767 characters unless told otherwise; 100000 is well beyond that, so a
// limit of this kind would show as a shorter text.
TEST_F(ChatPageTest, TheInputBoxTakesLongPastesWhole)
{
    const QString pasted(100000, QLatin1Char('x'));
    m_page->Input()->insert(pasted);
    EXPECT_EQ(m_page->Input()->text().size(), pasted.size());
}

TEST_F(ChatPageTest, SaveLogWritesTheByteOrderMarkAndTheExportedText)
{
    Join("#test", "bob");
    Say("#test", "\x02" "bold\x02 and \x03" "4red");
    const std::string path = m_folder.File("chat.txt").string();
    // The answer has to be queued before the click, because the save dialog asks for it while the
    // click is being handled.
    m_services.saveAnswers.push_back(engine::ToUtf16(path));
    QTest::mouseClick(Button(m_page->ChannelToolbar(), "SaveLogButton"), Qt::LeftButton);
    ASSERT_EQ(m_services.saveDialogs.size(), 1u);
    EXPECT_EQ(m_services.saveDialogs[0].text, u"#test.txt");
    const std::string exported = m_page->ChatArea()->ExportFormattedText();
    EXPECT_NE(exported.find("bold"), std::string::npos);
    // The three bytes are the UTF-8 byte order mark. What follows must equal the chat area's
    // export byte for byte.
    EXPECT_EQ(m_folder.Read("chat.txt"), "\xEF\xBB\xBF" + exported);
    EXPECT_EQ(m_services.revealed, std::vector<std::u16string>{engine::ToUtf16(path)});
}

// A busy channel's older lines are kept packed; scrolled back to and saved, they come out whole.
TEST_F(ChatPageTest, SaveLogWritesTheOlderPackedLinesOfABusyChannel)
{
    Join("#test", "bob");
    const auto window = Session().FindWindow(u"#test");
    // The join has stored lines already, so the wait below counts from here.
    const std::size_t before = window->lines.Size();
    constexpr std::size_t kSaid = 6000;
    std::string flood;
    for (std::size_t i = 0; i < kSaid; ++i) {
        flood += ":bob!b@host.example PRIVMSG #test :message " + std::to_string(i) + " of a busy afternoon\r\n";
    }
    Receive(flood, [&] { return window->lines.Size() >= before + kSaid; });
    render_qt::ChatTextView* chat = m_page->ChatArea();
    // Scrolls to the oldest lines and grabs the viewport, which has them painted even though no
    // screen is there. Saving is thus tested after old lines have been drawn as well as stored.
    chat->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    chat->viewport()->grab();

    const std::string path = m_folder.File("busy.txt").string();
    m_services.saveAnswers.push_back(engine::ToUtf16(path));
    QTest::mouseClick(Button(m_page->ChannelToolbar(), "SaveLogButton"), Qt::LeftButton);
    const std::string saved = m_folder.Read("busy.txt");
    // Samples the first, middle and last message: 0, 3000 and 5999. The words around the number
    // keep "message 0 of" from matching inside another line.
    for (std::size_t i : {std::size_t{0}, kSaid / 2, kSaid - 1}) {
        const std::string said = "message " + std::to_string(i) + " of a busy afternoon\n";
        EXPECT_NE(saved.find(said), std::string::npos) << said;
    }
    // One line break for each stored line, so none is lost, doubled or split between the samples.
    EXPECT_EQ(static_cast<std::size_t>(std::count(saved.begin(), saved.end(), '\n')), window->lines.Size());
}

// With nick colours off the pane colours by status.
TEST_F(ChatPageTest, TheDarkThemeInvertsTheNamesColours)
{
    // Turned off before the join and applied at once, or the nicks would get colours of their own
    // in place of those by status.
    settings::WriteRootInt(settings::keys::kNickColours, 0);
    m_page->ApplyChatLook();
    Join("#test", "bob +carl %dave");
    struct Case {
        const char* nick;
        QColor light;
        QColor dark;
    };
    // Each dark value is 255 less the light one, part by part: 128, 0, 0 becomes 127, 255, 255.
    const std::vector<Case> cases = {{"@me", QColor(255, 0, 0), QColor(0, 255, 255)},
                                     {"+carl", QColor(0, 0, 255), QColor(255, 255, 0)},
                                     {"%dave", QColor(128, 0, 0), QColor(127, 255, 255)},
                                     {"bob", QColor(0, 0, 0), QColor(255, 255, 255)}};
    // Finds the row by its shown text, rank sign included. Without a match it returns an invalid
    // colour, which differs even from black, so a missing row cannot pass.
    const auto colourOf = [&](const char* text) {
        QAbstractItemModel* model = m_page->Names()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() == QLatin1String(text)) return index.data(Qt::ForegroundRole).value<QColor>();
        }
        return QColor();
    };
    for (const Case& c : cases) EXPECT_EQ(colourOf(c.nick), c.light) << c.nick;
    settings::WriteRootInt(settings::keys::kTheme, 2);
    m_page->ApplyTheme();
    for (const Case& c : cases) EXPECT_EQ(colourOf(c.nick), c.dark) << c.nick;
}

// The pane colours each nick as the chat does, greys whoever is away and tells why in the tip.
TEST_F(ChatPageTest, TheNamesPaneTakesTheChatsNickColoursAndGreysTheAway)
{
    Join("#test", "bob +carl");
    QAbstractItemModel* model = m_page->Names()->model();
    // Looks the row up again on each call, so no index is kept across a change of the model. An
    // unknown text gives an invalid index, whose data is empty.
    const auto row = [&](const char* text) {
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() == QLatin1String(text)) return model->index(r, 0);
        }
        return QModelIndex();
    };
    const auto colourOf = [&](const char* text) { return row(text).data(Qt::ForegroundRole).value<QColor>(); };
    const auto qt = [](render::Colour c) { return QColor(c.r, c.g, c.b); };
    // The expected colours are computed with the session's own case mapping, the rule by which
    // this server compares nicks.
    const engine::CaseMapping mapping = Session().support.Mapping();
    EXPECT_EQ(colourOf("bob"), qt(render::NickColour(u"bob", u"me", mapping, false)));
    EXPECT_EQ(colourOf("+carl"), qt(render::NickColour(u"carl", u"me", mapping, false)));
    EXPECT_EQ(colourOf("@me"), qt(render::OwnNickColour(false)));

    // The two become away in different ways: bob by his own AWAY message with a reason, carl by
    // the G flag of a WHO reply, which has no reason. Carl's line comes second, so waiting for him
    // covers bob too.
    Receive(":bob!b@h AWAY :gone fishing\r\n:irc.test 352 me #test c h irc.test carl G+ :0 Carl\r\n", [&] {
        const engine::NICK* carl = Session().FindChannel(u"#test")->nicks.Find(u"carl");
        return carl != nullptr && carl->away;
    });
    EXPECT_EQ(colourOf("bob"), qt(render::AwayNickColour(false)));
    EXPECT_EQ(colourOf("+carl"), qt(render::AwayNickColour(false)));
    // The names reply told no addresses, so the nick stands in for one.
    const auto tipOf = [&](const char* text) {
        QTextDocument tip;
        tip.setHtml(row(text).data(Qt::ToolTipRole).toString());
        return tip.toPlainText();
    };
    EXPECT_EQ(tipOf("bob"), QStringLiteral("bob\nAway: gone fishing"));
    EXPECT_EQ(tipOf("+carl"), QStringLiteral("carl\nAway"));

    // An AWAY without a text means that bob is back; both the grey and the line in the tip must
    // go.
    Receive(":bob!b@h AWAY\r\n", [&] { return !Session().FindChannel(u"#test")->nicks.Find(u"bob")->away; });
    EXPECT_EQ(colourOf("bob"), qt(render::NickColour(u"bob", u"me", mapping, false)));
    EXPECT_EQ(tipOf("bob"), QStringLiteral("bob"));
}

// The tip also names the member's account and says when it is a program, as WHOX and WHOIS told.
TEST_F(ChatPageTest, TheNamesTipNamesAccountsAndBots)
{
    Join("#test", "bob carl");
    QAbstractItemModel* model = m_page->Names()->model();
    const auto tipOf = [&](const char* text) {
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() != QLatin1String(text)) continue;
            QTextDocument tip;
            tip.setHtml(model->index(r, 0).data(Qt::ToolTipRole).toString());
            return tip.toPlainText();
        }
        return QString();
    };
    // The first line comes first because it says that the flag B marks a bot. In the second, the
    // flags "GB" then mean away and bot, and "carlacct" is the account. Bob's account comes last,
    // so waiting for it covers the others.
    Receive(":irc.test 005 me WHOX BOT=B :are supported\r\n"
            ":irc.test 354 me 207 #test c c.host carl GB carlacct :Carl\r\n"
            ":irc.test 330 me bob bobacct :is logged in as\r\n",
            [&] { return !Session().FindChannel(u"#test")->nicks.Find(u"bob")->account.empty(); });
    EXPECT_EQ(tipOf("bob"), QStringLiteral("bob\nLogged in as bobacct"));
    // The WHOX reply gave carl's user and host, so the tip starts with his address, while bob's
    // starts with his nick.
    EXPECT_EQ(tipOf("carl"), QStringLiteral("c@c.host\nLogged in as carlacct\nBot (an automated program)\nAway"));
}

TEST_F(ChatPageTest, TheLetterSizeComesFromTheSettingsAndFollowsChanges)
{
    EXPECT_EQ(m_page->ChatArea()->LetterSize(), 14);
    m_page->SetLetterSize(19);
    EXPECT_EQ(m_page->ChatArea()->LetterSize(), 19);
    settings::LoadSettings();  // what the file holds now
    // The fallback is 0, so a size that was not saved cannot pass for 19.
    EXPECT_EQ(settings::ReadRootInt(settings::keys::kLetterSize, 0), 19);
}

TEST_F(ChatPageTest, ReceivedLinesShowTheirTimeWhileTheSettingsSaySo)
{
    Join("#test", "bob");
    const auto window = Session().FindWindow(u"#test");
    // The join has stored lines already: wait for this one, so that it comes before ours.
    const std::size_t before = window->lines.Size();
    Receive("@time=2011-10-19T16:40:51.620Z :bob!b@host.example PRIVMSG #test :from the past\r\n",
            [&] { return window->lines.Size() > before; });
    // Said after the tagged line has been stored, which puts this one last and the tagged one just
    // before it.
    Say("#test", "hello");
    render_qt::ChatTextView* chat = m_page->ChatArea();
    ASSERT_GE(chat->LineCount(), 2u);
    const std::size_t last = chat->LineCount() - 1;
    // The expected time is converted to local time in the same way as the shown one must be, so
    // the test holds in any time zone. The fraction of a second is left out, as neither format
    // shows it.
    const QDateTime tagged = QDateTime::fromString(QStringLiteral("2011-10-19T16:40:51Z"), Qt::ISODate).toLocalTime();
    EXPECT_TRUE(chat->IsTimeColumnShown());
    EXPECT_EQ(chat->TimeTextOf(last - 1), tagged.toString(QStringLiteral("HH:mm"))) << "the server's time";
    // The moment of arrival is not known to the test, so only the length of "HH:mm" is checked.
    EXPECT_EQ(chat->TimeTextOf(last).size(), 5) << "the arrival, in hours and minutes by default";
    settings::WriteRootInt(settings::keys::kTimeFormat, 1);
    // Applies the changed setting to lines that are already shown, so no new line is needed to see
    // it.
    m_page->ApplyTimeColumn();
    EXPECT_EQ(chat->TimeTextOf(last - 1), tagged.toString(QStringLiteral("HH:mm:ss")));
    settings::WriteRootInt(settings::keys::kTimeColumn, 0);
    m_page->ApplyTimeColumn();
    EXPECT_FALSE(chat->IsTimeColumnShown());
    EXPECT_EQ(chat->TimeTextOf(last), QString());
}

TEST_F(ChatPageTest, DisconnectClosesTheSessionForGood)
{
    int closed = 0;
    // The handler counts its calls, so a session reported closed twice would fail as well as one
    // not reported.
    m_page->SetSessionClosedHandler([&] { ++closed; });
    ASSERT_TRUE(m_page->InfoBar()->DisconnectButton()->isVisible());
    EXPECT_FALSE(m_page->InfoBar()->ReconnectButton()->isVisible());
    QTest::mouseClick(m_page->InfoBar()->DisconnectButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(m_server.WaitForClientClose());
    EXPECT_FALSE(Model().HasSessionThread());
}

TEST_F(ChatPageTest, TheBarCountsDownToAReconnectionUntilStopped)
{
    // Set before the server closes the connection, because the drop is what starts the countdown.
    Session().reconnectOnDrop = true;
    m_server.CloseClient();
    QLabel* note = m_page->InfoBar()->NoteLabel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }));
    // The first wait is 2 s spread by a fifth either way, shown in whole seconds rounded up.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Reconnecting in [23] s$")).match(note->text()).hasMatch())
        << note->text().toStdString();
    ASSERT_TRUE(m_page->InfoBar()->StopButton()->isVisible());
    QTest::mouseClick(m_page->InfoBar()->StopButton(), Qt::LeftButton);
    EXPECT_FALSE(note->isVisible());
    EXPECT_FALSE(m_page->InfoBar()->StopButton()->isVisible());
    // Hiding the note is not enough: the countdown itself must be off, or the page would still
    // reconnect.
    EXPECT_EQ(Model().ReconnectCountdown(), 0);
}

TEST_F(ChatPageTest, TheBarShowsHowManyLinesWaitWhileMoreThanTheBurstDo)
{
    Join("#parlix", "");
    QStringList pasted;
    // Twelve lines less the five sent at once leave 7 waiting. They are handed to the command
    // processor directly, past the input box and its question about long pastes.
    for (int i = 0; i < 12; ++i) pasted << QStringLiteral("line %1").arg(i);
    // The default pace sends five lines at once and then one every two seconds.
    commands::RunCommand(Model(), pasted.join(QLatin1Char('\n')).toStdU16String());
    QLabel* note = m_page->InfoBar()->NoteLabel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->text() == QStringLiteral("7 lines waiting to be sent"); }))
        << note->text().toStdString();
    // The stop button belongs to the reconnection countdown; the bar's note about waiting lines
    // comes without it.
    EXPECT_FALSE(m_page->InfoBar()->StopButton()->isVisible());
}

TEST_F(ChatPageTest, TheSplitterNarrowsAndWidensTheNamesPane)
{
    Join("#test", "bob");
    NamesPane* names = m_page->Names();
    // The width means something only once the layout has placed the pane, so the test waits for
    // that before it takes the starting width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return names->isVisible() && names->width() > 0; }));
    const int natural = names->width();
    // Each value counts from the natural width and not from the previous step. At a natural width
    // of 200 the pane would measure 160, then 230, then 200 again.
    for (const int value : {40, -30, 0}) {
        SCOPED_TRACE(value);
        m_page->Splitter()->SetValue(value);
        EXPECT_EQ(names->width(), natural - value);
    }
}

}  // namespace
}  // namespace parlix::pages

namespace parlix::pages {
namespace {

// Reads the texts in pane order with the rank sign in front, so one comparison covers rank, name
// and order.
std::vector<QString> PaneNicks(const NamesPane* names)
{
    std::vector<QString> nicks;
    for (int row = 0; row < names->Count(); ++row) nicks.push_back(QString::fromStdU16String(names->Item(row).Name1));
    return nicks;
}

// Joins, renames and mode changes leave members where they arrived in the channel; the pane
// shows them by rank and then by name as the server compares names, and counts them above.
TEST_F(ChatPageTest, TheNamesPaneKeepsRankThenNameOrderAndCountsItsMembers)
{
    Join("#order", "User41 dave +carl");
    NamesPane* names = m_page->Names();
    // "dave" stands before "User41" because letter case is ignored; by character code the capital
    // U would come first.
    EXPECT_EQ(PaneNicks(names), (std::vector<QString>{"@me", "+carl", "dave", "User41"}));
    EXPECT_EQ(names->Header(), QStringLiteral("4 users, 1 ops"));
    const auto channel = Session().FindChannel(u"#order");
    // Four members plus amy and bob less dave make 5. That number is also reached after amy alone,
    // so the wait asks for Aaron as well: when carl takes that name there are six, and the two
    // conditions meet only after dave has left.
    Receive(":amy!a@h JOIN #order\r\n:bob!b@h JOIN #order\r\n:me!u@127.0.0.1 MODE #order +o bob\r\n"
            ":carl!c@h NICK Aaron\r\n:dave!d@h PART #order\r\n",
            [&] { return channel->nicks.size() == 5 && channel->nicks.Find(u"Aaron"); });
    m_page->FlushPendingUpdates();
    // Bob's new rank moves him up to the operators, where he sorts before "me". Carl keeps his
    // voice under the new name and so stays above amy.
    EXPECT_EQ(PaneNicks(names), (std::vector<QString>{"@bob", "@me", "+Aaron", "amy", "User41"}));
    EXPECT_EQ(names->Header(), QStringLiteral("5 users, 2 ops"));
}

}  // namespace
}  // namespace parlix::pages

namespace parlix::pages {
namespace {

// A paste keeps its line breaks in a box that grows with them; more lines than the setting
// allows (2 by default) are sent only when the user agrees, each as its own paced message.
TEST_F(ChatPageTest, APasteOfSeveralLinesIsConfirmedBeforeItIsSent)
{
    Join("#paste", "bob");
    ChatInputBox* input = m_page->Input();
    // Measured while the box is empty, to compare with its height once it holds four lines.
    const int oneLine = input->height();
    input->setFocus();
    input->insert(QStringLiteral("one\ntwo\n\nthree"));
    EXPECT_EQ(input->ShownLines(), 4);
    EXPECT_GT(input->height(), oneLine);

    // The answer is queued before the key is pressed, since the question is asked while the key is
    // being handled.
    m_services.yesNoAnswers = {false};
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(m_services.questions.size(), 1u);
    // The box shows four lines, but the blank one is neither counted nor sent, so the question
    // says 3.
    EXPECT_EQ(m_services.questions[0].text, u"Send 3 lines to #paste?");
    EXPECT_EQ(input->text(), QStringLiteral("one\ntwo\n\nthree")) << "a declined paste stays in the box";

    m_services.yesNoAnswers = {true};
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(m_server.WaitForLine("PRIVMSG #paste :one"), "PRIVMSG #paste :one");
    EXPECT_EQ(m_server.WaitForLine("PRIVMSG #paste :two"), "PRIVMSG #paste :two");
    EXPECT_EQ(m_server.WaitForLine("PRIVMSG #paste :three"), "PRIVMSG #paste :three");
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_EQ(input->ShownLines(), 1);

    // Two lines are within the limit, and Shift+Enter starts a new line instead of sending.
    QTest::keyClicks(input, QStringLiteral("four"));
    QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(input, QStringLiteral("five"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(m_server.WaitForLine("PRIVMSG #paste :five"), "PRIVMSG #paste :five");
    // Two questions in all, the declined and the accepted one: sending "four" and "five" asked
    // nothing.
    EXPECT_EQ(m_services.questions.size(), 2u);
}

}  // namespace
}  // namespace parlix::pages
