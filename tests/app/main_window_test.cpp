// The main window with real widgets: navigation by tag, sessions opened from the servers page and
// from a link against a loopback server, closing a session, the theme, scripts and files buttons,
// the files badge, the settings entry, and transfers ending when the application goes.
#include "app/lib/application.h"
#include "app/lib/main_window.h"
#include "app/lib/window_table.h"

#include "dcc/file_peer.h"
#include "dcc/files_list.h"
#include "dcc/transfers.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "pages/chat/chat_page.h"
#include "pages/files/files_list_model.h"
#include "pages/files/files_page.h"
#include "pages/scripts/scripts_page.h"
#include "pages/servers/servers_page.h"
#include "pages/settings/settings_page.h"
#include "render/qt/chat_text_view.h"
#include "scripting/scripts_list.h"
#include "settings/data_folder.h"
#include "settings/settings_keys.h"
#include "settings/server_record.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace parlix::app {
namespace {

namespace keys = settings::keys;

// Runs a whole Application against a temporary data folder and a scripted IRC server on the
// loopback. The settings file offers that server as its single entry, and most tests begin with
// ConnectLoopback, then play the server's side through m_server and wait for the effect in the
// widgets. Tests that must answer a question build a second window with their own UiServicesFake.
class MainWindowTest : public ::testing::Test {
protected:
    // The Application is built last, when the folders, the settings and the language are in place.
    void SetUp() override
    {
        RecordUiThread();
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        // The scripted server already exists as a member, so its port can be written into the
        // entry that ConnectLoopback selects.
        m_folder.Write(settings::kSettingsFileName,
                       "<e lang=\"9\"><Servers><s Name=\"Loopback\" Address=\"127.0.0.1\" Port=\"" +
                           std::to_string(m_server.Port()) + "\" SSL=\"0\" /></Servers></e>");
        settings::LoadSettings();
        settings::ResetLanguageCache();
        m_application = std::make_unique<Application>();
    }
    // The application ends first. The transfer records are not owned by it or by the fixture, so
    // those left over are cancelled here, or the next test would start with them on its badge.
    void TearDown() override
    {
        m_application.reset();
        for (const auto& record : dcc::Records()) dcc::Cancel(record->Identity());
    }

    MainWindow& Window() { return m_application->Window(); }
    // The tags of the navigation entries from top to bottom, as kept in each item's user data; the
    // visible text is a separate value.
    QStringList NavigationTags()
    {
        QStringList tags;
        for (int i = 0; i < Window().Navigation()->count(); ++i) {
            tags << Window().Navigation()->item(i)->data(Qt::UserRole).toString();
        }
        return tags;
    }
    // Selects the loopback entry and presses Connect; returns the page that opened.
    pages::ChatPage* ConnectLoopback()
    {
        pages::ServersPage* servers = Window().ServersPage();
        // Row 0 is the entry that SetUp wrote.
        servers->List()->setCurrentRow(0);
        servers->ConnectButton()->click();
        // Null when the page shown is not a chat page, so callers check the result before using
        // it.
        return qobject_cast<pages::ChatPage*>(Window().ShownPage());
    }
    // Looks through everything the client has sent so far, so a line that arrived before the call
    // counts as well. Waiting up to 20 seconds keeps the event loop running, which the client side
    // needs to make progress.
    bool WaitForClientLine(const std::string& prefix)
    {
        return QTest::qWaitFor(
            [&] {
                const std::vector<std::string> lines = m_server.Lines();
                return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
            },
            20000);
    }

    test::TempDir m_folder;
    test::ScriptedIrcServer m_server;
    std::unique_ptr<Application> m_application;
};

TEST_F(MainWindowTest, WindowIsTitledAndFirstOneMaximized)
{
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Parlix"));
    EXPECT_FALSE(Window().windowIcon().isNull());
    EXPECT_EQ(Window().ContentFrame()->objectName(), QStringLiteral("contentFrame"));
    EXPECT_EQ(Window().ShownPage(), Window().ServersPage());
    EXPECT_EQ(NavigationTags(), QStringList{"Servers"});
    // The first window belongs to the Application. This one lives on the stack and is counted by
    // Windows() as long as it exists.
    MainWindow second(WindowServices{m_application->Dispatcher(), m_application->Services(), nullptr});
    EXPECT_FALSE(second.isMaximized()) << "later windows keep their default size";
    EXPECT_EQ(Windows().size(), 2u);
}

TEST_F(MainWindowTest, ConnectOpensAChatPageWithANavigationEntry)
{
    pages::ChatPage* page = ConnectLoopback();
    ASSERT_NE(page, nullptr);
    const std::shared_ptr<engine::SERVER> session = page->Session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->host, u"127.0.0.1");
    const std::vector<std::shared_ptr<engine::SERVER>> open = engine::Sessions();
    ASSERT_EQ(open.size(), 1u);
    // The list and the page hold the same session object, not two equal ones.
    EXPECT_EQ(open[0], session);
    const QString tag = QString::fromStdU16String(SessionTag(session->Handle()));
    EXPECT_EQ(NavigationTags(), (QStringList{"Servers", tag}));
    EXPECT_EQ(Window().Navigation()->item(1)->text(), QStringLiteral("Loopback"));
    ASSERT_TRUE(m_server.Accept()) << "the page starts its session when shown";
    EXPECT_TRUE(WaitForClientLine("NICK "));
}

// Closing the window while a server is connected asks first; once the user ticked "Do not ask
// again" it closes at once. Either way each server hears QUIT with the quit message.
TEST_F(MainWindowTest, ClosingAsksWhileServersAreConnectedAndLeavesThemAll)
{
    test::UiServicesFake answers;
    // A window of its own, because the questions have to go to answers that the test can script.
    auto window = std::make_unique<MainWindow>(WindowServices{m_application->Dispatcher(), answers, nullptr});
    window->show();
    auto session = std::make_shared<engine::SERVER>();
    session->host = u"127.0.0.1";
    session->port = m_server.Port();
    session->displayName = u"Loopback";
    window->OpenSession(session);
    ASSERT_TRUE(m_server.Accept());
    m_server.Welcome();
    // Closing asks only while a server is connected, so the registration has to be through before
    // the first close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->registration == 2; }));

    // The first answer is No: close() is refused, and the session has to be still connected
    // afterwards.
    answers.yesNoAnswers = {false};
    EXPECT_FALSE(window->close());
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0].text, u"1 servers are connected. Quit Parlix and disconnect them?");
    EXPECT_TRUE(session->IsConnected());

    answers.yesNoAnswers = {true};
    // The tick comes together with a Yes, so this close both quits and stores the choice.
    answers.optOutTicked = true;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(WaitForClientLine("QUIT :Leaving"));
    // Reading the file again shows that the choice was saved and not merely held in memory. The
    // default of 1 makes a missing entry fail the check.
    settings::LoadSettings();
    EXPECT_EQ(settings::ReadRootInt(keys::kAskBeforeQuit, 1), 0) << "saved";
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(answers.questions.size(), 2u) << "not asked again";
}

TEST_F(MainWindowTest, NavigationByTag)
{
    pages::ChatPage* page = ConnectLoopback();
    ASSERT_NE(page, nullptr);
    const std::u16string tag = SessionTag(page->Session()->Handle());
    struct Step {
        const char* name;
        std::u16string tag;
        QWidget* shown;
    };
    // The steps build on each other. The second one shows the session's page, and the four bad
    // tags after it must each leave that page where it is, so moving a row changes what it proves.
    const std::vector<Step> steps = {
        {"servers", u"Servers", Window().ServersPage()},
        {"the session", tag, page},
        {"an unknown handle leaves the page", u"S_987654321", page},
        {"no number leaves the page", u"S_", page},
        {"trailing text leaves the page", tag + u"x", page},
        {"another tag leaves the page", u"Files", page},
        {"back to servers", u"Servers", Window().ServersPage()},
    };
    for (const Step& step : steps) {
        Window().Navigate(step.tag);
        EXPECT_EQ(Window().ShownPage(), step.shown) << step.name;
    }
}

TEST_F(MainWindowTest, DisconnectRemovesTheEntryAndShowsTheServersPage)
{
    pages::ChatPage* page = ConnectLoopback();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(m_server.Accept());
    // Becomes null when the page is deleted, where a plain pointer would dangle.
    QPointer<pages::ChatPage> watched = page;
    page->Model().CloseSession();
    // The page shown, the navigation entry and the session list change before CloseSession
    // returns. The page object itself goes later, so only that check waits.
    EXPECT_EQ(Window().ShownPage(), Window().ServersPage());
    EXPECT_EQ(NavigationTags(), QStringList{"Servers"});
    EXPECT_TRUE(engine::Sessions().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000)) << "the closed page goes away";
}

TEST_F(MainWindowTest, ALinkConnectsAndJoinsItsChannelsOnceRegistered)
{
    // %23 is an encoded "#", so the link names the channels #one and #two, which are joined with a
    // single command.
    const std::optional<IrcUrl> url =
        ParseIrcUrl("irc://127.0.0.1:" + std::to_string(m_server.Port()) + "/#one,%23two");
    ASSERT_TRUE(url);
    m_application->OpenLink(*url);
    auto* page = qobject_cast<pages::ChatPage*>(Window().ShownPage());
    ASSERT_NE(page, nullptr);
    // The link carries no name for the server, so its host serves as one.
    EXPECT_EQ(page->Session()->displayName, u"127.0.0.1");
    ASSERT_TRUE(m_server.Accept());
    const std::string nick = m_server.Welcome();
    // 376 ends the message of the day. The test sends it before it expects the join.
    m_server.Send(":irc.test 376 " + nick + " :End of MOTD\r\n");
    // The second wait starts only after the first has run out its 20 seconds, so a client that
    // sends JOIN in capitals passes, but slowly.
    EXPECT_TRUE(WaitForClientLine("join #one,#two") || WaitForClientLine("JOIN #one,#two"));
}

// Unsaved edits of the servers page hold the window: another page, or closing, asks first.
TEST_F(MainWindowTest, LeavingTheServersPageWithEditsAsksFirst)
{
    test::UiServicesFake answers;
    MainWindow window(WindowServices{m_application->Dispatcher(), answers, nullptr});
    window.show();
    pages::ServersPage* servers = window.ServersPage();
    servers->List()->setCurrentRow(0);
    servers->NameBox()->selectAll();
    // Typed as key presses, so the box reports an edit by the user; setting its text from code
    // would not send the same signals.
    QTest::keyClicks(servers->NameBox(), "Renamed");

    // One Cancel for each of the three attempts below: Navigate, ShowScripts and close.
    answers.saveChangesAnswers = {engine::SaveChoice::Cancel, engine::SaveChoice::Cancel, engine::SaveChoice::Cancel};
    window.Navigate(u"Settings");
    EXPECT_EQ(window.ShownPage(), servers);
    // Null tells the caller that the page was not changed.
    EXPECT_EQ(window.ShowScripts(), nullptr);
    EXPECT_EQ(window.ShownPage(), servers);
    EXPECT_FALSE(window.close()) << "Cancel keeps the window open";
    EXPECT_EQ(answers.saveChangesQuestions.size(), 3u);
    // Cancel keeps the edit as well as the page.
    EXPECT_EQ(servers->NameBox()->text(), QStringLiteral("Renamed"));

    answers.saveChangesAnswers = {engine::SaveChoice::Save};
    window.Navigate(u"Settings");
    EXPECT_NE(window.ShownPage(), servers);
    // Loaded again from the file, so the new name has to have been written and not only kept in
    // memory.
    settings::LoadSettings();
    EXPECT_EQ(settings::ReadServers().at(0).name, u"Renamed");
    EXPECT_TRUE(window.close()) << "nothing is left unsaved";
}

// The scripts page holds the window the same way: its edits apply at once, and leaving asks
// whether to keep them in the settings file; Discard brings the scripts back as saved.
TEST_F(MainWindowTest, LeavingTheScriptsPageWithEditsAsksFirst)
{
    scripting::LoadScripts();  // the demo scripts, as at start-up
    test::UiServicesFake answers;
    MainWindow window(WindowServices{m_application->Dispatcher(), answers, nullptr});
    window.show();
    pages::ScriptsPage* scripts = window.ShowScripts();
    ASSERT_NE(scripts, nullptr);
    // Taken before any typing, to compare with the script after Discard.
    const QString saved = scripts->TextBox()->toPlainText();
    scripts->TextBox()->setFocus();
    scripts->TextBox()->moveCursor(QTextCursor::End);
    // The text goes to the end of the script, where the cursor was just moved.
    QTest::keyClicks(scripts->TextBox(), "/part");

    // One Cancel for the navigation and one for the close.
    answers.saveChangesAnswers = {engine::SaveChoice::Cancel, engine::SaveChoice::Cancel};
    window.Navigate(u"Settings");
    EXPECT_EQ(window.ShownPage(), scripts);
    EXPECT_FALSE(window.close()) << "Cancel keeps the window open";
    EXPECT_EQ(answers.saveChangesQuestions.size(), 2u);
    EXPECT_EQ(answers.saveChangesQuestions.back().title, u"Unsaved scripts");

    answers.saveChangesAnswers = {engine::SaveChoice::Discard};
    window.Navigate(u"Settings");
    EXPECT_NE(window.ShownPage(), scripts);
    // The edit had already changed the list of scripts, so Discard has to undo it there and not
    // just drop the page's text.
    EXPECT_EQ(scripting::Scripts().Records().at(0)->content, saved.toStdU16String()) << "as saved";

    // A new page is made on each visit, so the earlier pointer must not be used again.
    scripts = window.ShowScripts();
    scripts->TextBox()->setFocus();
    QTest::keyClicks(scripts->TextBox(), "/part");
    answers.saveChangesAnswers = {engine::SaveChoice::Save};
    window.Navigate(u"Settings");
    EXPECT_NE(window.ShownPage(), scripts);
    // Looks in the raw file, so the check does not depend on the code that reads scripts.
    EXPECT_NE(m_folder.Read(settings::kSettingsFileName).find("/part"), std::string::npos);
    EXPECT_TRUE(window.close()) << "nothing is left unsaved";
    // The list of scripts outlives the window, so it is emptied for the tests that follow.
    scripting::Scripts().Replace({});
}

TEST_F(MainWindowTest, EntriesTickedToConnectAtStartConnect)
{
    settings::ServerRecord entry = settings::ReadServers().at(0);
    // Only the added copy is ticked. The entry from SetUp stays in the list without the tick, so a
    // single session named "At start" shows that the unticked one was passed over.
    entry.connectAtStart = true;
    entry.name = u"At start";
    settings::AddServer(entry);
    m_application->ConnectAtStart();
    ASSERT_EQ(engine::Sessions().size(), 1u);
    EXPECT_EQ(engine::Sessions()[0]->displayName, u"At start");
    EXPECT_TRUE(m_server.Accept());
}

// Stands in for the desktop. QDesktopServices finds the slot by the name given as a string, so
// Open cannot be renamed without changing each setUrlHandler call.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

// A click on an address in the chat hands it to the desktop, fragment and all; an irc:// address
// opens its server in Parlix itself.
TEST_F(MainWindowTest, AddressesInTheChatOpenOnTheDesktopOrHere)
{
    pages::ChatPage* page = ConnectLoopback();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(m_server.Accept());
    // Registered, so no line of the connection arrives after the ones added here.
    m_server.Welcome();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Session()->registration == 2; }));
    // Lets lines that are still on their way reach the view, because the click below goes to the
    // last line.
    QApplication::processEvents();
    render_qt::ChatTextView* chat = page->ChatArea();
    // Adds a line and clicks on its address. A failed ASSERT in here leaves only the lambda, not
    // the test.
    const auto clickAddressOf = [&](const std::u16string& line) {
        page->Model().AddLine(nullptr, line);
        QApplication::processEvents();
        const std::size_t last = chat->LineCount() - 1;
        // Character 6 lies inside the address in both lines used here: "see " puts four characters
        // before it and "join " five.
        const auto box = chat->CharacterRect(last, 6);
        ASSERT_TRUE(box.has_value());
        QTest::mouseClick(chat->viewport(), Qt::LeftButton, {}, box->center());
    };
    LinkRecorder recorder;
    // While this is set, https addresses go to the recorder and no browser starts. It is taken
    // back before the recorder goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
    clickAddressOf(u"see https://a.example/page#notes.");
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The full stop that ends the sentence is not part of the address, but the fragment is.
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://a.example/page#notes"))});
    EXPECT_EQ(page->Session()->windows.size(), 0u) << "the fragment joined no channel";

    const std::string address = "irc://127.0.0.1:" + std::to_string(m_server.Port()) + "/#elsewhere";
    clickAddressOf(u"join " + engine::ToUtf16(address));
    // The click has opened a second session beside the first, and its page is the one now shown.
    EXPECT_EQ(engine::Sessions().size(), 2u);
    EXPECT_NE(Window().ShownPage(), page);
}

TEST_F(MainWindowTest, ThemeButtonStoresDarkThenLightAndSaves)
{
    // 2 is stored for dark and 1 for light. The settings file starts without a theme, and the
    // first press gives dark; after that the presses alternate.
    const std::vector<std::pair<int, bool>> presses = {{2, true}, {1, false}, {2, true}};
    for (const auto& [stored, dark] : presses) {
        Window().ThemeButton()->click();
        // Read back from the file after each press; the default of -1 would show up if nothing had
        // been saved. A window colour with a lightness below 128 counts as dark.
        settings::LoadSettings();
        EXPECT_EQ(settings::ReadRootInt(keys::kTheme, -1), stored);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, dark) << stored;
    }
}

TEST_F(MainWindowTest, SettingsEntryShowsAFreshPageEachTime)
{
    Window().Navigate(u"Settings");
    // Guarded, because the page is deleted once it is left. If it has gone already this reads as
    // null, so a new page at the same address cannot be mistaken for the old one.
    QPointer<QWidget> first = Window().ShownPage();
    ASSERT_NE(qobject_cast<pages::SettingsPage*>(first.data()), nullptr);
    Window().Navigate(u"Servers");
    Window().Navigate(u"Settings");
    EXPECT_NE(Window().ShownPage(), first.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000)) << "the page left behind goes";
}

TEST_F(MainWindowTest, ScriptsButtonShowsAFreshScriptsPageEachTap)
{
    EXPECT_EQ(Window().ScriptsButton()->text(), QStringLiteral("Scripts"));
    Window().ScriptsButton()->click();
    QPointer<QWidget> first = Window().ShownPage();
    ASSERT_NE(qobject_cast<pages::ScriptsPage*>(first.data()), nullptr);
    // Pressed while a scripts page is already on show: even then a new page replaces it.
    Window().ScriptsButton()->click();
    EXPECT_NE(Window().ShownPage(), first.data());
    EXPECT_NE(qobject_cast<pages::ScriptsPage*>(Window().ShownPage()), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000)) << "the page left behind goes";
}

TEST_F(MainWindowTest, AFileOfferShowsOnTheBadgeAndTheOpenFilesPage)
{
    Window().FilesButton()->click();
    auto* files = qobject_cast<pages::FilesPage*>(Window().ShownPage());
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(Window().FilesButton()->text(), QStringLiteral("Files"));
    EXPECT_EQ(files->Entries()->rowCount(), 0);
    // With no offers the badge is hidden rather than showing 0.
    EXPECT_FALSE(Window().Badge()->isVisible());

    pages::ChatPage* chat = ConnectLoopback();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(m_server.Accept());
    const std::string nick = m_server.Welcome();
    // The file name is followed by the sender's address as one decimal number, the port and the
    // size. The literal is split because the D of DCC is a hex digit and would be taken into the
    // \x01 escape.
    m_server.Send(":bob!b@example.org PRIVMSG " + nick + " :\x01" "DCC TSEND report.pdf 3232235777 995 100\x01\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Badge()->isVisible(); }, 20000));
    EXPECT_EQ(Window().Badge()->text(), QStringLiteral("1"));

    // The files page is asked for again because the chat page has taken its place, and the old
    // pointer may no longer be valid.
    Window().FilesButton()->click();
    files = qobject_cast<pages::FilesPage*>(Window().ShownPage());
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->Entries()->rowCount(), 1);
    // A second offer while the page is on show joins it at once; a malformed one is told in the
    // server window of its session instead of being listed.
    m_server.Send(":mallory!m@example.org PRIVMSG " + nick + " :\x01" "DCC TSEND \"x.txt 3232235777 996 5\x01\r\n");
    // Addressed to a channel instead of the user's nick, and still listed as an offer.
    m_server.Send(":carol!c@example.org PRIVMSG #any :\x01" "DCC TSEND song.ogg 3232235777 996 5\x01\r\n");
    // Both messages come over one connection, so when carol's offer is listed the malformed one
    // before it has been handled, and the server window can be searched without another wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->Entries()->rowCount() == 2; }, 20000));
    EXPECT_EQ(Window().Badge()->text(), QStringLiteral("2"));
    const auto& serverLines = chat->Model().Session()->lines;
    bool told = false;
    for (std::size_t i = 0; i < serverLines.Size(); ++i) {
        told = told || serverLines.TextUtf8(i).find("File offer from mallory dropped") != std::string::npos;
    }
    EXPECT_TRUE(told);

    // After the first cancel the remaining offer moves up to row 0. Its button is therefore looked
    // up afresh each time, and the row count goes from 2 to 1 to 0.
    for (int left : {1, 0}) {
        const QRect cancel = files->CancelButtonRect(0);
        ASSERT_FALSE(cancel.isEmpty());
        QTest::mouseClick(files->List()->viewport(), Qt::LeftButton, {}, cancel.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->Entries()->rowCount() == left; }, 20000));
    }
    // The badge follows the list in its own time, so it gets a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().Badge()->isVisible(); }, 20000));
    EXPECT_EQ(dcc::Count(), 0u);
}

TEST_F(MainWindowTest, TheBadgeFitsItsPaneWhateverTheCount)
{
    for (int i = 0; i < 150; ++i) {
        // i / 50 gives 0, 1 and 2, so the 150 offers come from the three nicks na, nb and nc, with
        // 50 each.
        dcc::RecordOffer(engine::NICK{u"n" + std::u16string(1, static_cast<char16_t>(u'a' + i / 50)), u"u", u"h"},
                         "DCC TSEND f 134744072 5000 10\x01");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Badge()->isVisible(); }, 20000));
    // Above 99 the badge shows a fixed short text, and the exact count moves to the tool tip.
    EXPECT_EQ(Window().Badge()->text(), QStringLiteral("99+"));
    EXPECT_EQ(Window().Badge()->toolTip(), QStringLiteral("150"));
}

// "Open" on a file received whole hands the desktop its file URL (a blank in the name and all);
// "Show in folder" needs a file manager on the bus and otherwise opens the folder.
TEST_F(MainWindowTest, AReceivedFileOpensThroughTheDesktop)
{
    // The text is 16 bytes long, the size named in the offer below. The peer closes after sending
    // it, so the transfer ends whole.
    dcc::test::FilePeer peer("the whole report", dcc::test::FilePeer::Then::Close);
    dcc::RecordOffer(engine::NICK{u"bob", u"b", u"example.org"},
                     "DCC TSEND report.pdf 2130706433 " + std::to_string(peer.Port()) + " 16\x01");
    const auto record = dcc::Records().at(0);
    // Saved under another name than the one offered, with a blank in it, so that the encoding of
    // the URL is tested too.
    const std::u16string path = m_folder.File("my report.pdf").u16string();
    ASSERT_EQ(dcc::Accept(record->Identity(), path, {}), dcc::AcceptResult::Started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->state == dcc::kComplete; }, 20000));

    Window().FilesButton()->click();
    auto* files = qobject_cast<pages::FilesPage*>(Window().ShownPage());
    ASSERT_NE(files, nullptr);
    // The Open button has no place in the row until the list knows that the file is complete, so
    // the click has to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files->OpenButtonRect(0).isEmpty(); }, 20000));
    EXPECT_TRUE(files->CancelButtonRect(0).isEmpty()) << "a whole file shows Show in folder instead";
    LinkRecorder recorder;
    // Takes file URLs in place of the desktop, so nothing is really opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    QTest::mouseClick(files->List()->viewport(), Qt::LeftButton, {}, files->OpenButtonRect(0).center());
    // Points the session bus at a socket that does not exist. No file manager can be reached, so
    // the second click has to fall back to opening the folder.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/parlix-test-bus");
    QTest::mouseClick(files->List()->viewport(), Qt::LeftButton, {}, files->RevealButtonRect(0).center());
    // The first URL is the file from Open and the second is its folder from Show in folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.opened.size() == 2; }, 20000));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile(QString::fromStdU16String(path)));
    EXPECT_EQ(recorder.opened[0].toEncoded(), QUrl::fromLocalFile(QString::fromStdU16String(path)).toEncoded());
    EXPECT_TRUE(recorder.opened[0].toEncoded().contains("my%20report.pdf"));
    EXPECT_EQ(recorder.opened[1], QUrl::fromLocalFile(QString::fromStdString(m_folder.Path().string())));
}

TEST_F(MainWindowTest, QuittingEndsRunningTransfers)
{
    dcc::test::FilePeer peer("first bytes", dcc::test::FilePeer::Then::StayOpen);
    // The offer promises 1000000 bytes, but the peer sends only the 11 of "first bytes" and keeps
    // the connection open, so the transfer is still running when the application goes.
    dcc::RecordOffer(engine::NICK{u"bob", u"b", u"example.org"},
                     "DCC TSEND big.iso 2130706433 " + std::to_string(peer.Port()) + " 1000000\x01");
    // The test holds on to the record, so its state can be read after the application is gone.
    const auto record = dcc::Records().at(0);
    ASSERT_EQ(dcc::Accept(record->Identity(), m_folder.File("big.iso").u16string(), {}), dcc::AcceptResult::Started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->bytesReceived == 11; }, 20000));

    // The peer never closes: only the application shutting the connection down ends the worker.
    m_application.reset();
    // Checked without a wait: the worker has to be finished by the time the Application's
    // destructor returns.
    EXPECT_EQ(record->state, dcc::kFailed);
    // The bytes that had arrived stay in the file after the transfer failed.
    EXPECT_EQ(m_folder.Read("big.iso"), "first bytes");
}

TEST_F(MainWindowTest, LetterSizeReachesOpenChatPages)
{
    pages::ChatPage* page = ConnectLoopback();
    ASSERT_NE(page, nullptr);
    Window().Navigate(u"Settings");
    auto* settingsPage = qobject_cast<pages::SettingsPage*>(Window().ShownPage());
    ASSERT_NE(settingsPage, nullptr);
    // The chat page is open but hidden behind the settings at this point. It has to take the new
    // size at once, without being shown again.
    settingsPage->LetterSizeBox()->setValue(21);
    EXPECT_EQ(page->ChatArea()->LetterSize(), 21);
}

TEST_F(MainWindowTest, TimeColumnChoicesReachOpenChatPages)
{
    pages::ChatPage* page = ConnectLoopback();
    ASSERT_NE(page, nullptr);
    // The column is shown by default, since the settings file says nothing about it.
    EXPECT_TRUE(page->ChatArea()->IsTimeColumnShown());
    Window().Navigate(u"Settings");
    auto* settingsPage = qobject_cast<pages::SettingsPage*>(Window().ShownPage());
    ASSERT_NE(settingsPage, nullptr);
    // A real click turns the column off and the next one turns it on again; each time the hidden
    // chat page has to follow at once.
    settingsPage->ShowTimesBox()->click();
    EXPECT_FALSE(page->ChatArea()->IsTimeColumnShown());
    settingsPage->ShowTimesBox()->click();
    EXPECT_TRUE(page->ChatArea()->IsTimeColumnShown());
}

// Does not use the fixture, whose SetUp would build an Application before the test could choose
// the language.
TEST(ArabicLayout, RunsRightToLeft)
{
    RecordUiThread();
    test::TempDir folder;
    settings::SetDataFolder(folder.Path());
    folder.Write(settings::kSettingsFileName, "<e lang=\"1\" />");
    settings::LoadSettings();
    settings::ResetLanguageCache();
    {
        // Lives in its own block, so that it is gone before the settings change and the second
        // Application is built.
        Application application;
        EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    }
    folder.Write(settings::kSettingsFileName, "<e lang=\"9\" />");
    settings::LoadSettings();
    // Without this the second Application could still be given the cached language of the first.
    settings::ResetLanguageCache();
    Application english;
    // The layout direction belongs to the whole process, so this check also shows that the Arabic
    // setting does not carry over to the tests that follow.
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
}

}  // namespace
}  // namespace parlix::app

#include "main_window_test.moc"
