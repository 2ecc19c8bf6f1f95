// Desktop notifications against a fake notification server on a private bus: what is sent, when
// nothing is, and a click bringing the window to the front.
#include "app/lib/desktop_notifications.h"
#include "pages/files/files_page.h"

#include "app/lib/main_window.h"
#include "app/lib/main_window_model.h"
#include "engine/session/server.h"
#include "pages/chat/chat_page.h"
#include "settings/data_folder.h"
#include "settings/notifications_setting.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/qt/event_loop_dispatcher.h"
#include "support/qt/private_bus.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

#include <QDBusConnection>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace parlix::app {
namespace {

using namespace std::chrono_literals;

// Records every Notify call and numbers the notifications from 1, like a desktop's server.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call, with the fields in the order of the slot's parameters, because the slot
    // fills it by position.
    struct Call {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    // In order of arrival. The id handed out is the size after adding, so calls[0] is notification
    // 1 and calls[1] is notification 2; the tests use these ids for their clicks.
    std::vector<Call> calls;

public slots:
    // Reached over the bus as an exported slot. Qt derives the D-Bus signature from the parameter
    // types, so changing one of them would keep the client's call from matching.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        calls.push_back({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return static_cast<uint>(calls.size());
    }

signals:
    // Exported with the object, so an emit in a test travels over the bus to the client like a
    // real click or dismissal.
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);
};

// Two names give two separate connections, so calls and signals really pass through the bus
// daemon.
const QString kServerConnection = QStringLiteral("fake-notification-server");
const QString kClientConnection = QStringLiteral("notifying-client");

// A main window with one session whose page holds the channel #talk (index 1) and a query with
// bob (index 2), shown and active, with the server window selected.
class DesktopNotificationsTest : public ::testing::Test {
protected:
    // The settings come first, then the server, then the notifier, then the window. The server's
    // object and its well-known name are registered before the notifier connects, so the notifier
    // finds a server that is ready.
    void SetUp() override
    {
        // TearDown runs even after a skip here, which is why it makes the same check before
        // touching the bus.
        if (m_bus.Address().isEmpty()) GTEST_SKIP() << "dbus-daemon is not available";
        settings::SetDataFolder(m_folder.Path());
        // Pins the language, since the tests compare whole texts such as "Private message from
        // bob". The cache is reset after loading so that an earlier test's language does not
        // linger.
        m_folder.Write(settings::kSettingsFileName, "<e lang=\"9\" />");
        settings::LoadSettings();
        settings::ResetLanguageCache();

        QDBusConnection serverSide = QDBusConnection::connectToBus(m_bus.Address(), kServerConnection);
        ASSERT_TRUE(serverSide.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_server,
                                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(serverSide.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // The notifier reads its time from m_now, so a test moves the clock by adding to it
        // instead of sleeping.
        m_notifications = std::make_unique<DesktopNotifications>(
            QDBusConnection::connectToBus(m_bus.Address(), kClientConnection), [this] { return m_now; });

        m_window = std::make_unique<MainWindow>(WindowServices{m_dispatcher, m_ui, nullptr});
        auto session = std::make_shared<engine::SERVER>();
        session->displayName = u"Loopback";
        session->addresses = u"127.0.0.1";
        session->port = m_irc.Port();
        // The plain pointer is taken before the shared one is moved into the window; afterwards
        // the fixture holds no share in the session.
        m_session = session.get();
        m_page = m_window->OpenSession(std::move(session));
        // The windows are added straight to the session, with no server conversation. Tab 0 is the
        // server window, so windows[0] is tab 1 and windows[1] is tab 2.
        m_session->windows.push_back(std::make_shared<engine::CHANNEL>(u"#talk"));
        m_session->windows.push_back(std::make_shared<engine::QUERY>(u"bob"));
        Activate(m_window.get());
    }
    void TearDown() override
    {
        if (m_bus.Address().isEmpty()) return;
        // The window and the notifier go while their connections are still open.
        m_window.reset();
        m_notifications.reset();
        // Asking for a name already in use returns the existing connection, so this takes the
        // object off the same connection that SetUp registered it on.
        QDBusConnection::connectToBus(m_bus.Address(), kServerConnection)
            .unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        // Each test has a bus of its own. If the names stayed, the next SetUp would get the old
        // connection back instead of one to its new bus.
        QDBusConnection::disconnectFromBus(kServerConnection);
        QDBusConnection::disconnectFromBus(kClientConnection);
    }

    // A failed ASSERT leaves only this function; the calling test goes on with the failure
    // recorded.
    static void Activate(QWidget* widget)
    {
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    }
    engine::IRCWINDOW& Channel() { return *m_session->windows[0]; }
    engine::IRCWINDOW& Query() { return *m_session->windows[1]; }
    void Mention(const engine::IRCWINDOW& window, std::u16string_view sender, std::u16string_view text)
    {
        m_notifications->Attention(m_page->Model(), window, sender, text);
    }
    // Waits until the server has had that many calls. What was not sent before a later call
    // never comes: one connection's messages arrive in order.
    bool WaitForCalls(std::size_t count)
    {
        // False on a timeout and also when more calls than expected have come. A call arriving
        // after the wait is not seen, so a message that must be held back is best followed by one
        // that is sent.
        return QTest::qWaitFor([&] { return m_server.calls.size() >= count; }, 5000) && m_server.calls.size() == count;
    }

    test::PrivateBus m_bus;
    test::TempDir m_folder;
    test::ScriptedIrcServer m_irc;
    test::EventLoopDispatcher m_dispatcher;
    test::UiServicesFake m_ui;
    FakeNotificationServer m_server;
    // Stands still unless a test moves it, so everything a test sends falls on the same instant.
    std::chrono::steady_clock::time_point m_now = std::chrono::steady_clock::time_point{} + 1h;
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<MainWindow> m_window;
    engine::SERVER* m_session = nullptr;
    pages::ChatPage* m_page = nullptr;
};

TEST_F(DesktopNotificationsTest, AMentionInABackgroundWindowSendsOneNotification)
{
    // The literal is split after \x02 because the "a" of alice is a hex digit and would otherwise
    // become part of the escape.
    Mention(Channel(), u"carol", u"\x02" u"alice\x02: see <this> & that");
    ASSERT_TRUE(WaitForCalls(1));
    const FakeNotificationServer::Call& call = m_server.calls[0];
    EXPECT_EQ(call.appName, QStringLiteral("Parlix"));
    // Zero asks for a new notification instead of replacing an earlier one.
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.icon, QStringLiteral("parlix"));
    EXPECT_EQ(call.summary, QStringLiteral("carol in #talk"));
    // The bold codes are gone, and the three special characters are escaped because a server may
    // read the body as markup.
    EXPECT_EQ(call.body, QStringLiteral("alice: see &lt;this&gt; &amp; that"));
    // Actions come as pairs of key and label: "default" is the key that comes back in
    // ActionInvoked.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Show")}));
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.parlix.Parlix"));
    EXPECT_EQ(call.hints.value(QStringLiteral("category")).toString(), QStringLiteral("im.received"));
    // Minus one leaves the time on screen to the desktop.
    EXPECT_EQ(call.timeout, -1);

    // The clock has not moved, so this also shows that the pace is kept for each window apart: the
    // channel's notification does not hold back the query's.
    Mention(Query(), u"bob", u"psst");
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(m_server.calls[1].summary, QStringLiteral("Private message from bob"));
}

TEST_F(DesktopNotificationsTest, AWindowNotifiesOncePerPace)
{
    Mention(Channel(), u"carol", u"first");
    Mention(Channel(), u"carol", u"within the pace");
    // Exactly one pace later is enough; the limit itself already counts as past.
    m_now += NotificationPacing::kPace;
    Mention(Channel(), u"carol", u"after the pace");
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(m_server.calls[0].body, QStringLiteral("first"));
    EXPECT_EQ(m_server.calls[1].body, QStringLiteral("after the pace"));
}

TEST_F(DesktopNotificationsTest, NothingIsSentForTheWindowInFrontOrWhenTurnedOff)
{
    m_page->Model().SelectWindow(1);
    Mention(Channel(), u"carol", u"seen already");
    settings::WriteShowNotifications(false);
    Mention(Query(), u"bob", u"turned off");
    settings::WriteShowNotifications(true);
    // Sent at the same instant as the one that was turned off, so a message held back by the
    // setting must not start the window's pace.
    Mention(Query(), u"bob", u"on again");
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(m_server.calls[0].body, QStringLiteral("on again"));
}

TEST_F(DesktopNotificationsTest, WhatCountsAsInFront)
{
    // The fixture leaves the server window selected. From here each step changes one condition:
    // the selected tab, the shown page, then the active window.
    EXPECT_FALSE(WindowInFront(*m_session, Channel())) << "another window of the page is selected";
    m_page->Model().SelectWindow(1);
    EXPECT_TRUE(WindowInFront(*m_session, Channel()));
    m_window->ShowSettings();
    EXPECT_FALSE(WindowInFront(*m_session, Channel())) << "another page is shown";
    m_window->Navigate(SessionTag(m_session->Handle()));
    ASSERT_TRUE(WindowInFront(*m_session, Channel()));
    QWidget other;
    Activate(&other);
    EXPECT_FALSE(WindowInFront(*m_session, Channel())) << "another window is active";
}

TEST_F(DesktopNotificationsTest, AClickShowsTheWindowAndAClosedWindowIsLeftAlone)
{
    Mention(Channel(), u"carol", u"over here");
    Mention(Query(), u"bob", u"and here");
    ASSERT_TRUE(WaitForCalls(2));
    m_window->ShowSettings();
    QWidget other;
    Activate(&other);

    // The query is closed before its notification is clicked; the channel's click still works.
    m_session->windows.pop_back();
    // The closed query's click goes first. Signals arrive in order, so once the channel's click
    // has selected tab 1, this one has been dealt with too.
    emit m_server.ActionInvoked(2, QStringLiteral("default"));
    emit m_server.ActionInvoked(1, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->Model().SelectedTabIndex() == 1; }, 5000));
    EXPECT_EQ(m_window->ShownPage(), m_page);
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // The click on the closed query did not open it again.
    EXPECT_EQ(m_session->windows.size(), 1u);
}

TEST_F(DesktopNotificationsTest, OnlyTheDefaultActionOfAnOpenNotificationShowsItsWindow)
{
    Mention(Channel(), u"carol", u"over here");
    Mention(Query(), u"bob", u"and here");
    ASSERT_TRUE(WaitForCalls(2));
    // Selecting the channel would clear its mark.
    Channel().unread = 1;
    // Three signals that must do nothing: another action's key, the closing of notification 1, and
    // a click on it after it closed. The last click is the one that counts; when it has selected
    // tab 2, the three before it have been handled.
    emit m_server.ActionInvoked(1, QStringLiteral("inline-reply"));
    emit m_server.NotificationClosed(1, 2);
    emit m_server.ActionInvoked(1, QStringLiteral("default"));
    emit m_server.ActionInvoked(2, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->Model().SelectedTabIndex() == 2; }, 5000));
    // The mark is still there, so the channel was not selected even for a moment.
    EXPECT_EQ(Channel().unread, 1);
}

// A recorded file offer: one notification per sender and pace, none while the files page is in
// front; a click brings the files page up.
TEST_F(DesktopNotificationsTest, AFileOfferNotifiesUnlessTheFilesPageIsShown)
{
    // The name holds a right-to-left override, which would make it look as if it ended in
    // "exe.jpg". The summary has to spell the character out instead.
    m_notifications->FileOffer(m_page->Model(), u"bob", u"photo\u202Egpj.exe", 1536);
    // Another file from the same sender at the same instant is held back, while carol's offer has
    // a pace of her own.
    m_notifications->FileOffer(m_page->Model(), u"bob", u"second.txt", 1);
    m_notifications->FileOffer(m_page->Model(), u"carol", u"song.ogg", 100);
    m_window->ShowFiles();
    m_notifications->FileOffer(m_page->Model(), u"dave", u"seen.txt", 1);
    ASSERT_TRUE(WaitForCalls(2));
    // 1536 / 1024 gives the 1.5 KB; carol's 100 stays in bytes.
    EXPECT_EQ(m_server.calls[0].summary, QStringLiteral("bob offers photo<U+202E>gpj.exe (1.5 KB)"));
    EXPECT_EQ(m_server.calls[1].summary, QStringLiteral("carol offers song.ogg (100 bytes)"));

    // Leaves the files page and puts another window in front, so the click has to bring back both
    // the page and the main window.
    m_window->Navigate(SessionTag(m_session->Handle()));
    QWidget other;
    Activate(&other);
    emit m_server.ActionInvoked(1, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FilesPageInFront(); }, 5000));
    EXPECT_NE(qobject_cast<pages::FilesPage*>(m_window->ShownPage()), nullptr);
}

}  // namespace
}  // namespace parlix::app

#include "desktop_notifications_test.moc"
