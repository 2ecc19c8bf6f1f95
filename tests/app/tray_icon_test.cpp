// The tray icon's wiring to the main window on the offscreen platform, which has no tray: the
// menu, Show/Hide, Quit, the attention variants and the automatic away on a stepped clock.
#include "app/lib/application.h"
#include "app/lib/main_window.h"
#include "app/lib/qt_ui_dispatcher.h"
#include "app/lib/tray_icon.h"

#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "pages/servers/servers_page.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"
#include "pages/chat/chat_page.h"
#include "pages/servers/servers_page.h"

#include <QListWidget>
#include <QPushButton>

#include <QCloseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace parlix::app {
namespace {

using namespace std::chrono_literals;

// Drives a TrayIcon of its own beside the application's, with a counter in place of quitting and a
// clock the test steps by hand. Time passes for it when m_now is changed, and it takes notice at
// the next Tick.
class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordUiThread();
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        // One saved server that points at the scripted server. Its port is known only at run time,
        // so the settings text is put together here, before LoadSettings.
        m_folder.Write(settings::kSettingsFileName,
                       "<e lang=\"9\"><Servers><s Name=\"Loopback\" Address=\"127.0.0.1\" Port=\"" +
                           std::to_string(m_server.Port()) + "\" SSL=\"0\" /></Servers></e>");
        settings::LoadSettings();
        settings::ResetLanguageCache();
        m_application = std::make_unique<Application>();
        // Both callbacks capture this and read the members at each call, so a later change to
        // m_now reaches the tray without telling it.
        m_tray = std::make_unique<TrayIcon>(m_application->Window(), [this] { ++m_quits; }, [this] { return m_now; });
    }
    void TearDown() override
    {
        // The tray holds on to the application's window, so it is destroyed before the
        // application.
        m_tray.reset();
        m_application.reset();
    }

    // Returns the entries as a user would see them, with "-" for a separator. The menu is not
    // really opened here, so aboutToShow is emitted by hand to bring the texts and check marks up
    // to date.
    QStringList MenuTexts()
    {
        emit m_tray->Menu().aboutToShow();
        QStringList texts;
        for (QAction* action : m_tray->Menu().actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // Refreshes the menu first and finds the entry by its present text, so "Show" is found only
    // while the window is hidden. Returns null when no entry matches; look an entry up again after
    // a state change instead of keeping the pointer.
    QAction* Entry(const QString& text)
    {
        emit m_tray->Menu().aboutToShow();
        for (QAction* action : m_tray->Menu().actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }

    test::TempDir m_folder;
    test::ScriptedIrcServer m_server;
    std::unique_ptr<Application> m_application;
    // Declared before m_tray, as is m_quits, so that both outlive the tray whose callbacks use
    // them.
    pages::AutoAway::TimePoint m_now{};
    int m_quits = 0;
    std::unique_ptr<TrayIcon> m_tray;
};

TEST_F(TrayIconTest, MenuShowsAndHidesTheWindowAndQuits)
{
    MainWindow& window = m_application->Window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(MenuTexts(), (QStringList{"Hide", "Away", "-", "Quit"}));
    Entry(QStringLiteral("Hide"))->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(MenuTexts(), (QStringList{"Show", "Away", "-", "Quit"}));
    Entry(QStringLiteral("Show"))->trigger();
    EXPECT_TRUE(window.isVisible());
    Entry(QStringLiteral("Quit"))->trigger();
    // Quit goes through the callback given to the tray, once, and leaves the real quitting to
    // whoever supplied it.
    EXPECT_EQ(m_quits, 1);
}

TEST_F(TrayIconTest, AwayEntryAndTheAutomaticAway)
{
    QAction* away = Entry(QStringLiteral("Away"));
    ASSERT_NE(away, nullptr);
    EXPECT_FALSE(away->isChecked());
    away->trigger();
    EXPECT_TRUE(m_tray->Away());
    // The entry is looked up again, so its check mark is compared after the refresh a user would
    // get on opening the menu.
    EXPECT_TRUE(Entry(QStringLiteral("Away"))->isChecked());
    Entry(QStringLiteral("Away"))->trigger();
    EXPECT_FALSE(m_tray->Away());

    // Off by default: a day without input changes nothing.
    m_now += 24h;
    m_tray->Tick();
    EXPECT_FALSE(m_tray->Away());

    settings::WriteRootInt(settings::keys::kAutoAwayMinutes, 5);
    QWidget* page = m_application->Window().ServersPage();
    // Input at the current m_now restarts the idle count, so the 24 hours stepped above do not
    // count towards the new limit. Shift is enough, as any key event counts and it types nothing.
    QTest::keyClick(page, Qt::Key_Shift);
    m_now += 4min;
    m_tray->Tick();
    EXPECT_FALSE(m_tray->Away());
    // The limit is inclusive: 4 idle minutes of 5 leave the user present, and 4 + 1 = 5 make them
    // away.
    m_now += 1min;
    m_tray->Tick();
    EXPECT_TRUE(m_tray->Away());
    // A key press in any Parlix window is the user coming back.
    QTest::keyClick(page, Qt::Key_Shift);
    // The return takes effect with the key event itself, without waiting for a Tick.
    EXPECT_FALSE(m_tray->Away());
}

TEST_F(TrayIconTest, IconFollowsTheSessionsUnreadMarks)
{
    // The unread value decides the icon: 0 is quiet, 1 is unread and 2 is a mention. The tray
    // looks at it when Tick runs, hence a Tick after every change.
    auto session = std::make_shared<engine::SERVER>();
    engine::AddSession(session);
    m_tray->Tick();
    EXPECT_EQ(m_tray->Attention(), pages::TrayAttention::Quiet);
    session->unread = 1;
    m_tray->Tick();
    EXPECT_EQ(m_tray->Attention(), pages::TrayAttention::Unread);
    EXPECT_EQ(m_tray->Icon().toolTip(), QStringLiteral("Parlix: unread messages"));
    session->unread = 2;
    m_tray->Tick();
    EXPECT_EQ(m_tray->Attention(), pages::TrayAttention::Mention);
    // The variants differ from the plain icon.
    EXPECT_NE(TrayIconFor(pages::TrayAttention::Mention).pixmap(16, 16).toImage(),
              TrayIconFor(pages::TrayAttention::Quiet).pixmap(16, 16).toImage());
    // The session list does not belong to the fixture, so the session is taken out by hand; this
    // also shows the icon falling back to quiet.
    engine::RemoveSession(session.get());
    m_tray->Tick();
    EXPECT_EQ(m_tray->Attention(), pages::TrayAttention::Quiet);
}

TEST_F(TrayIconTest, WithoutATrayClosingToTheTrayClosesForReal)
{
    // Hiding a window nobody can bring back would leave a program running out of reach.
    settings::WriteRootInt(settings::keys::kCloseToTray, 1);
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    // The setting alone is not enough: closing to the tray also needs a tray to be there.
    EXPECT_FALSE(TrayIcon::ClosesToTray());
    MainWindow& window = m_application->Window();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TrayIconTest, AutomaticAwayReachesConnectedSessionsAndSparesAChosenAway)
{
    pages::ServersPage* servers = m_application->Window().ServersPage();
    servers->List()->setCurrentRow(0);
    servers->ConnectButton()->click();
    // The scripted server plays its side step by step: it accepts the connection, then welcomes
    // the client and learns its nick, which the away reply below has to name.
    ASSERT_TRUE(m_server.Accept());
    const std::string nick = m_server.Welcome();
    ASSERT_FALSE(nick.empty());
    auto* page = qobject_cast<pages::ChatPage*>(m_application->Window().ShownPage());
    ASSERT_NE(page, nullptr);
    // Waits until the client has handled the welcome too; the away line is meant for sessions that
    // are fully connected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Session()->registration == 2; }));
    settings::WriteRootInt(settings::keys::kAutoAwayMinutes, 1);

    m_now += 1min;
    m_tray->Tick();
    // In IRC, AWAY with a text marks the user away and AWAY without one ends it, so the bare line
    // after the key press is the return.
    EXPECT_EQ(m_server.WaitForLine("AWAY"), "AWAY :Away from the keyboard");
    QTest::keyClick(page, Qt::Key_Shift);
    EXPECT_EQ(m_server.WaitForLine("AWAY"), "AWAY");

    // The user marks themselves away with a reason of their own: the automatic away and the
    // return from it leave that alone, so the next away line is the tray's own choice.
    m_server.Send(":irc.test 306 " + nick + " :You have been marked as being away\r\n");
    // The 306 reply sets the session's away flag once it has been read. Ticking before that would
    // find a session that does not look away yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Session()->away; }));
    m_now += 2min;
    m_tray->Tick();
    EXPECT_TRUE(m_tray->Away());
    QTest::keyClick(page, Qt::Key_Shift);
    EXPECT_FALSE(m_tray->Away());
    // Chosen by hand, the entry does send its line, even though the session is already marked
    // away.
    Entry(QStringLiteral("Away"))->trigger();
    EXPECT_EQ(m_server.WaitForLine("AWAY"), "AWAY :Away from the keyboard");
}

}  // namespace
}  // namespace parlix::app
