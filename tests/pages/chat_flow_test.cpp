// The whole chat page against a real ngircd, with a second client on the other side: join, talk,
// actions both ways, the nick list, op, topic, a query, the window keys, kick, saving the log, losing and
// re-opening the connection, and closing the server tab. Set PARLIX_SHOT_DIR to a folder to get
// pictures of the page along the way.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "dcc/files_list.h"
#include "dcc/transfers.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "engine/session/ui_dispatcher.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_page.h"
#include "pages/chat/chat_toolbar.h"
#include "pages/chat/connection_bar.h"
#include "pages/chat/input_dialog.h"
#include "pages/chat/names_pane.h"
#include "pages/chat/send_file_entry.h"
#include "render/qt/chat_text_view.h"
#include "render/qt/topic_bar.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/ngircd_server.h"
#include "support/qt/event_loop_dispatcher.h"
#include "support/raw_irc_client.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

namespace parlix::pages {
namespace {

// Waits for the other side to see text while the page's event loop keeps running.
std::string WaitFor(test::RawIrcClient& client, const std::string& text)
{
    // The page lives on this thread too, so each pass gives the Qt event loop 5 ms. A plain
    // blocking wait would keep the page from sending the very line being waited for. Callers read
    // an empty result as the text not having come.
    return client.WaitFor(text, [] { QTest::qWait(5); });
}

// A press and a double-click event at one point, as a window system delivers a double click.
void DoubleClick(QWidget* widget, QPoint at)
{
    // mouseClick delivers a press and a release, so the widget has finished the first click before
    // the double-click event arrives. The release that would end the second click is left out.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Gives each test its own ngircd, an empty data folder and a page whose session points at that
// server on 127.0.0.1. The tests type through Submit, wait through Until, and watch what the
// server passes on through a raw client named bob.
class ChatFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(m_ircd.Running()) << m_ircd.Log();
        // Both folders are set before LoadSettings, so that the settings come from this test's
        // temporary folder.
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        settings::LoadSettings();
        // The language cache outlives a test in the same process, and the conversation test
        // compares a label with settings::txt.
        settings::ResetLanguageCache();
        auto session = std::make_shared<engine::SERVER>();
        session->displayName = u"Local ngircd";
        session->host = u"127.0.0.1";
        session->port = m_ircd.Port();
        engine::AddSession(session);
        m_page = std::make_unique<ChatPage>(m_dispatcher, nullptr, session);
        m_page->Model().SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amy", u"Amy Pond"}; });
        m_page->SetUiServices(&m_services);
        // Closing is counted instead of destroying the page, so a test can still question the page
        // afterwards.
        m_page->SetSessionClosedHandler([this] { ++m_closed; });
        m_page->resize(1000, 620);
    }

    // Destroys the page while the dispatcher, the fake services and the server it was given still
    // exist.
    void TearDown() override { m_page.reset(); }

    engine::ChatPageModel& Model() { return m_page->Model(); }

    // Waits for the page with its rebuilds done; a safety limit, not a timing check.
    bool Until(const std::function<bool()>& done)
    {
        // qWaitFor runs the event loop between checks and gives up after its default five seconds,
        // returning false; hence the ASSERT_TRUE around the calls. Pending rebuilds are flushed
        // before each check so that done() sees the widgets up to date.
        return QTest::qWaitFor([&] {
            m_page->FlushPendingUpdates();
            return done();
        });
    }

    void Submit(const QString& text)
    {
        m_page->Input()->setFocus();
        m_page->Input()->setText(text);
        QTest::keyClick(m_page->Input(), Qt::Key_Return);
    }

    // Compares the whole shown text, prefix included: "bob" and "@bob" are different rows, which
    // is how the tests see a change of rank. Gives -1 when there is no such row.
    int NamesRow(const QString& shown) const
    {
        const QAbstractItemModel* model = m_page->Names()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == shown) return row;
        }
        return -1;
    }

    // Right-clicks the names pane with nick selected and runs the menu entry of that name.
    void RunNickAction(const std::u16string& nick, const char* action)
    {
        NamesPane* names = m_page->Names();
        // The selection comes first because the click position below is worked out from the
        // selected row.
        names->SelectNicks({nick});
        const QModelIndex index = names->selectionModel()->selectedIndexes().value(0);
        // An ASSERT here leaves this helper and not the calling test, which then carries on and
        // fails at its next wait.
        ASSERT_TRUE(index.isValid()) << names->Count() << " visible " << names->isVisible() << " sel " << Model().SelectedTabIndex();
        const QPoint at = names->visualRect(index).center();
        // A scroll area receives its mouse and menu events on the viewport, and visualRect is in
        // viewport coordinates, so the event goes there and not to the pane itself.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, names->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(names->viewport(), &event);
        ASSERT_NE(m_page->NickMenu(), nullptr);
        // The entry is found by object name, so the lookup does not depend on the language of its
        // label.
        auto* entry = m_page->NickMenu()->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        // trigger() runs the action without closing the menu, and an open popup would take the
        // input that follows.
        m_page->NickMenu()->hide();
    }

    void Shot(const char* name)
    {
        const char* folder = std::getenv("PARLIX_SHOT_DIR");
        // Without the variable this does nothing, so a normal run spends no time here. The result
        // of save() is not looked at: a folder that does not exist gives no pictures and no
        // failure.
        if (folder == nullptr) return;
        QTest::qWait(50);
        m_page->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name) + ".png"));
    }

    // m_page is declared after the server, folder, dispatcher and services, so it would be
    // destroyed before them even without TearDown.
    test::NgircdServer m_ircd;
    test::TempDir m_folder;
    test::EventLoopDispatcher m_dispatcher;
    test::UiServicesFake m_services;
    std::unique_ptr<ChatPage> m_page;
    int m_closed = 0;
};

// "Send a file…" on bob offers the file through the server; this program's own receive side
// takes the offer bob got and receives every byte.
TEST_F(ChatFlowTest, SendAFileFromTheNickMenu)
{
    m_page->show();
    ASSERT_TRUE(Until([&] { return m_page->Session()->registration == 2; }));
    Submit(QStringLiteral("/join #files"));
    test::RawIrcClient bob(m_ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    // Numeric 001 tells bob that his registration is complete; the JOIN waits for it.
    ASSERT_FALSE(WaitFor(bob, " 001 bob ").empty());
    bob.Send("JOIN #files");
    // RunNickAction selects bob in the names pane, so his row must be there first.
    ASSERT_TRUE(Until([&] { return NamesRow(QStringLiteral("bob")) >= 0; }));

    std::string bytes(250000, '\0');
    // The pattern repeats every 251 bytes (0, 138, 25, ...), so a lost or doubled block shows up:
    // 1024 bytes are 20 more than four periods and would shift everything after them. It also
    // contains zero bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
    m_folder.Write("holiday photo.jpg", bytes);
    const QString chosen = QString::fromStdString(m_folder.File("holiday photo.jpg").string());
    // Stands in for the file dialog. The hook is set through a free function and not on the page,
    // so it is cleared again after use.
    SetChooseFileToSend([chosen](QWidget*) { return chosen; });
    RunNickAction(u"bob", "SendFile");
    SetChooseFileToSend({});

    const std::string line = WaitFor(bob, "PRIVMSG bob :\x01" "DCC SEND \"holiday photo.jpg\" 2130706433 ");
    ASSERT_FALSE(line.empty());
    // The offer may carry the bare file name but not the folder it lies in.
    EXPECT_EQ(line.find(m_folder.Path().string()), std::string::npos);
    const std::string ctcp = line.substr(line.find("DCC SEND"));
    engine::NICK amy;
    amy.nick = u"amy";
    ASSERT_EQ(dcc::RecordOffer(amy, ctcp), dcc::OfferOutcome::Recorded);
    // The menu action recorded the outgoing offer first and RecordOffer added the incoming one
    // last, so they are the two ends of the list.
    const auto incoming = dcc::Records().back();
    const auto outgoing = dcc::Records().front();
    ASSERT_TRUE(outgoing->outgoing);
    ASSERT_EQ(dcc::Accept(incoming->Identity(), m_folder.File("copy.jpg").u16string(), {}), dcc::AcceptResult::Started);
    // Both ends must be complete before the copy is read; the sender being done does not prove
    // that the receiver has written everything.
    ASSERT_TRUE(Until([&] { return outgoing->state == dcc::kComplete && incoming->state == dcc::kComplete; }));
    EXPECT_EQ(m_folder.Read("copy.jpg"), bytes);
    // The records do not belong to the fixture. The query test counts outgoing ones over the whole
    // list, so leftovers could be counted there.
    for (const auto& record : dcc::Records()) dcc::Cancel(record->Identity());
}

// In a query with bob, the toolbar's "Send a file…" and a file dropped on the chat area each
// offer the file to bob through the server; a drop in a channel, or of something that is not a
// local file, is refused and offers nothing.
TEST_F(ChatFlowTest, SendAFileFromAQueryByButtonAndByDrop)
{
    m_page->show();
    ASSERT_TRUE(Until([&] { return m_page->Session()->registration == 2; }));
    test::RawIrcClient bob(m_ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(WaitFor(bob, " 001 bob ").empty());
    m_folder.Write("notes.txt", "some notes");
    m_folder.Write("dropped.bin", std::string(5000, 'd'));
    const QString notes = QString::fromStdString(m_folder.File("notes.txt").string());
    const QString dropped = QString::fromStdString(m_folder.File("dropped.bin").string());
    QWidget* area = m_page->ChatArea()->viewport();
    // True when both the enter and the drop event were accepted. sendEvent returns after delivery,
    // so the mime data on the stack outlives both events.
    const auto drop = [area](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
        return enter.isAccepted() && event.isAccepted();
    };

    Submit(QStringLiteral("/join #files"));
    ASSERT_TRUE(Until([&] { return m_page->ChannelToolbar()->isVisible(); }));
    EXPECT_FALSE(drop({QUrl::fromLocalFile(dropped)})) << "a channel is no one to send to";

    Submit(QStringLiteral("/query bob"));
    ASSERT_TRUE(Until([&] { return m_page->QueryToolbar()->isVisible(); }));
    SetChooseFileToSend([notes](QWidget*) { return notes; });
    m_page->QueryToolbar()->Button(QStringLiteral("SendFileButton"))->click();
    SetChooseFileToSend({});
    // A name without a space goes out unquoted, unlike "holiday photo.jpg".
    EXPECT_FALSE(WaitFor(bob, "PRIVMSG bob :\x01" "DCC SEND notes.txt 2130706433 ").empty());

    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.invalid/x"))}));
    // One address that is not a local file refuses the whole drop, although dropped.bin alone is
    // accepted next.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(dropped), QUrl(QStringLiteral("https://example.invalid/x"))}));
    EXPECT_TRUE(drop({QUrl::fromLocalFile(dropped)}));
    const std::string offer = WaitFor(bob, "PRIVMSG bob :\x01" "DCC SEND dropped.bin 2130706433 ");
    // The size is the last field, directly before the closing \x01.
    EXPECT_NE(offer.find(" 5000\x01"), std::string::npos) << offer;
    std::size_t outgoing = 0;
    for (const auto& record : dcc::Records()) outgoing += record->outgoing ? 1 : 0;
    // One offer from the button and one from the accepted drop; the three refused drops left no
    // record.
    EXPECT_EQ(outgoing, 2u);
    for (const auto& record : dcc::Records()) dcc::Cancel(record->Identity());
}

// One long story in which each step needs the state left by the one before, so waits are ASSERTs:
// going on after a missed one would give misleading failures.
TEST_F(ChatFlowTest, AConversationFromJoiningToClosingTheServerTab)
{
    m_page->show();
    m_page->activateWindow();
    // Keyboard focus needs an active window, and Submit relies on setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
    ASSERT_TRUE(Until([&] { return m_page->Session()->registration == 2; }));
    EXPECT_EQ(m_page->InfoBar()->Severity(), 1);
    Shot("flow-server");

    Submit(QStringLiteral("/join #flow"));
    // The first to join a new channel becomes its operator. The Op and Kick entries used later
    // need that rank.
    ASSERT_TRUE(Until([&] { return NamesRow(QStringLiteral("@amy")) >= 0; }));
    EXPECT_EQ(m_page->Tabs()->count(), 2);
    EXPECT_TRUE(m_page->ChannelToolbar()->isVisible());

    test::RawIrcClient bob(m_ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(WaitFor(bob, " 001 bob ").empty());
    bob.Send("JOIN #flow");
    ASSERT_TRUE(Until([&] { return NamesRow(QStringLiteral("bob")) >= 0; }));
    // Literals are split after \x03 and \x02 because 4 and b are hex digits and would become part
    // of the escape.
    bob.Send("PRIVMSG #flow :hello amy, \x03" "4red\x03 and \x02" "bold\x02");
    ASSERT_TRUE(Until([&] { return m_page->ChatArea()->ExportFormattedText().find("hello amy") != std::string::npos; }));
    Submit(QStringLiteral("hi bob"));
    EXPECT_NE(WaitFor(bob, "PRIVMSG #flow :hi bob").find(":amy!"), std::string::npos);
    Submit(QStringLiteral("/me waves"));
    EXPECT_FALSE(WaitFor(bob, "PRIVMSG #flow :\x01" "ACTION waves\x01").empty());
    bob.Send("PRIVMSG #flow :\x01" "ACTION waves back\x01");
    ASSERT_TRUE(Until([&] { return m_page->ChatArea()->ExportFormattedText().find("waves back") != std::string::npos; }));

    RunNickAction(u"bob", "Op");
    EXPECT_FALSE(WaitFor(bob, "MODE #flow +o bob").empty());
    // The pane follows the server's MODE line and not the click, so the new prefix has to be
    // waited for.
    ASSERT_TRUE(Until([&] { return NamesRow(QStringLiteral("@bob")) >= 0; }));

    QTest::mouseClick(m_page->ChannelToolbar()->Button(QStringLiteral("TopicButton")), Qt::LeftButton);
    InputDialog* dialog = m_page->Dialog();
    ASSERT_TRUE(dialog->isVisible());
    // Compared with the string table instead of fixed words, so the check holds in whichever
    // language is set.
    EXPECT_EQ(dialog->findChild<QLabel*>()->text(), QString::fromStdU16String(settings::txt(40)));
    dialog->TextBox()->lineEdit()->insert(QStringLiteral("Flow \x02test\x02 topic"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("PrimaryButton")), Qt::LeftButton);
    EXPECT_FALSE(WaitFor(bob, "TOPIC #flow :Flow").empty());
    // The offscreen platform has no window manager to give the page its activation back.
    m_page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
    ASSERT_TRUE(Until([&] {
        return m_page->TopicArea()->isVisible() &&
               m_page->TopicArea()->View().ExportFormattedText().find("topic") != std::string::npos;
    }));
    Shot("flow-channel");

    // Bob is looked up with his new prefix; the row may have moved when he became an operator.
    const int bobRow = NamesRow(QStringLiteral("@bob"));
    const QRect bobRect = m_page->Names()->visualRect(m_page->Names()->model()->index(bobRow, 0));
    DoubleClick(m_page->Names()->viewport(), bobRect.center());
    ASSERT_TRUE(Until([&] { return m_page->QueryToolbar()->isVisible(); }));
    EXPECT_FALSE(m_page->Names()->isVisible());
    Submit(QStringLiteral("just between us"));
    EXPECT_FALSE(WaitFor(bob, "PRIVMSG bob :just between us").empty());
    bob.Send("PRIVMSG amy :sure");
    ASSERT_TRUE(Until([&] { return m_page->ChatArea()->ExportFormattedText().find("sure") != std::string::npos; }));
    Shot("flow-query");

    // Alt+2 picks the second tab, index 1: the server is 0 and #flow is 1. The kick needs the
    // channel's names pane, which the query hides.
    QTest::keyClick(m_page->Input(), Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(Model().SelectedTabIndex(), 1);
    RunNickAction(u"bob", "Kick");
    EXPECT_FALSE(WaitFor(bob, "KICK #flow bob").empty());
    ASSERT_TRUE(Until([&] { return NamesRow(QStringLiteral("@bob")) < 0; }));

    const std::string log = m_folder.File("flow.txt").string();
    // The answer is queued before the click because the save dialog is asked for during it. The
    // file is read straight after the click without a wait, so saving has to finish within it.
    m_services.saveAnswers.push_back(engine::ToUtf16(log));
    QTest::mouseClick(m_page->ChannelToolbar()->Button(QStringLiteral("SaveLogButton")), Qt::LeftButton);
    const std::string saved = m_folder.Read("flow.txt");
    EXPECT_TRUE(saved.starts_with("\xEF\xBB\xBF"));
    EXPECT_NE(saved.find("hello amy"), std::string::npos);
    EXPECT_EQ(m_services.revealed.size(), 1u);

    // Losing the connection offers reconnecting; the windows and their lines stay.
    Submit(QStringLiteral("/quote QUIT :brb"));
    ASSERT_TRUE(Until([&] { return Model().State() == 0; }));
    EXPECT_TRUE(m_page->InfoBar()->ReconnectButton()->isVisible());
    EXPECT_FALSE(m_page->InfoBar()->DisconnectButton()->isVisible());
    EXPECT_EQ(m_page->InfoBar()->Severity(), 3);
    Shot("flow-disconnected");
    QTest::mouseClick(m_page->InfoBar()->ReconnectButton(), Qt::LeftButton);
    ASSERT_TRUE(Until([&] { return m_page->Session()->registration == 2; }));
    EXPECT_TRUE(m_page->InfoBar()->DisconnectButton()->isVisible());

    // The signal is emitted directly, which saves finding the close button on the tab. Tab 0 is
    // the server's, so closing it ends the whole session: the handler runs once, the session
    // leaves the list and its thread is gone.
    emit m_page->Tabs()->tabCloseRequested(0);
    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(engine::FindSession(m_page->Session()->Handle()), nullptr);
    EXPECT_FALSE(Model().HasSessionThread());
}

}  // namespace
}  // namespace parlix::pages
