// The tray icon on a desktop that hosts StatusNotifierItems: a stand-in watcher on a private
// session bus, under Xvfb (the offscreen platform has no tray at all). Runs only in the
// "app_tray_bus" test, which starts both; elsewhere the cases skip.
#include "app/lib/application.h"
#include "app/lib/main_window.h"
#include "app/lib/qt_ui_dispatcher.h"
#include "app/lib/tray_icon.h"

#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace parlix::app {

// What a desktop's panel offers: hosts are said to be there, and items register with it. Lives
// on a thread and a connection of its own, since Qt asks it with blocking calls from the UI thread.
class WatcherStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

public:
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // An item may give its path instead of its name; the sender is then the service.
        QMutexLocker lock(&m_mutex);
        m_items << (service.startsWith(u'/') ? message.service() : service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

namespace {

bool OnTrayBus()
{
    return qEnvironmentVariableIsSet("PARLIX_TRAY_BUS");
}

// The tooltip's title of an item: ToolTip is (icon name, pixmaps, title, text).
QString ToolTipTitle(const QString& service)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("ToolTip");
    // The item lives on this very thread: a blocking call would wait for itself.
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(get);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 5000)) return {};
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QDBusArgument argument = reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
    QString iconName;
    QString title;
    argument.beginStructure();
    argument >> iconName;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title;
    return title;
}

class TrayBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnTrayBus()) GTEST_SKIP() << "runs under xvfb-run and dbus-run-session (test app_tray_bus)";
        m_watcherConnection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher-stand-in")));
        ASSERT_TRUE(m_watcherConnection->registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                                                        QDBusConnection::ExportAllContents));
        m_thread.start();
        m_watcher.moveToThread(&m_thread);
        ASSERT_TRUE(m_watcherConnection->registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

        RecordUiThread();
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        settings::LoadSettings();
        settings::ResetLanguageCache();
        m_application = std::make_unique<Application>();
    }
    void TearDown() override
    {
        m_application.reset();
        if (m_watcherConnection) {
            m_watcherConnection->unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
            QDBusConnection::disconnectFromBus(QStringLiteral("watcher-stand-in"));
        }
        m_thread.quit();
        m_thread.wait();
    }

    test::TempDir m_folder;
    QThread m_thread;
    WatcherStandIn m_watcher;
    std::unique_ptr<QDBusConnection> m_watcherConnection;
    std::unique_ptr<Application> m_application;
};

TEST_F(TrayBusTest, IconRegistersAndShowsTheMention)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_watcher.RegisteredStatusNotifierItems().isEmpty(); }, 10000));
    const QString item = m_watcher.RegisteredStatusNotifierItems().first();
    EXPECT_EQ(ToolTipTitle(item), QStringLiteral("Parlix"));

    auto session = std::make_shared<engine::SERVER>();
    session->unread = 2;
    engine::AddSession(session);
    m_application->Tray().Tick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ToolTipTitle(item) == QStringLiteral("Parlix: you were mentioned"); }, 5000));
    engine::RemoveSession(session.get());
}

TEST_F(TrayBusTest, CloseToTrayHidesTheWindowAndTheMenuBringsItBack)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    MainWindow& window = m_application->Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settings::WriteRootInt(settings::keys::kCloseToTray, 1);
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    m_application->Tray().Menu().aboutToShow();
    QAction* show = m_application->Tray().Menu().actions().first();
    EXPECT_EQ(show->text(), QStringLiteral("Show"));
    show->trigger();
    EXPECT_TRUE(window.isVisible());
    // Quit closes for real.
    EXPECT_TRUE(window.Quit());
}

}  // namespace
}  // namespace parlix::app

#include "tray_bus_test.moc"
