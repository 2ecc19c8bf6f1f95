// The desktop theme read from a portal on a private session bus, and followed when it changes.
#include "app/lib/system_theme.h"

#include "support/qt/private_bus.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace parlix::app {
namespace {

using SettingsGroups = QMap<QString, QVariantMap>;

// Answers ReadAll like the desktop portal does, with a colour scheme the test chooses.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The scheme is set before the object changes thread and is not written again, so m_scheme
    // needs no lock.
    explicit FakePortal(uint scheme) : m_scheme(scheme) {}

public slots:
    // A caller that does not name the appearance group gets an empty map back, not an error.
    SettingsGroups ReadAll(const QStringList& groups)
    {
        SettingsGroups result;
        if (groups.contains(QStringLiteral("org.freedesktop.appearance"))) {
            result[QStringLiteral("org.freedesktop.appearance")][QStringLiteral("color-scheme")] = m_scheme;
        }
        return result;
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    uint m_scheme;
};

using test::PrivateBus;

TEST(PortalThemeSource, ReadsTheSchemeAtStartAndFollowsChanges)
{
    PrivateBus bus;
    if (bus.Address().isEmpty()) {
        GTEST_SKIP() << "dbus-daemon is not available";
    }
    // QtDBus can marshal the nested map that ReadAll returns only once its type is registered, so
    // this precedes any call to the portal.
    qDBusRegisterMetaType<SettingsGroups>();
    QThread portalThread;
    portalThread.start();
    // The portal answers from a thread of its own, since the source waits for the reply.
    auto* portal = new FakePortal(1);
    QDBusConnection portalSide = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("fake-portal"));
    ASSERT_TRUE(portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    portal->moveToThread(&portalThread);
    // The name is claimed last, so a client that finds the service also finds the object exported
    // and living on its answering thread.
    ASSERT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    {
        // The inner scope destroys the source while the portal and both connections still exist.
        PortalThemeSource source(QDBusConnection::connectToBus(bus.Address(), QStringLiteral("client")));
        EXPECT_EQ(source.UsesLightTheme(), std::optional<bool>(false)) << "scheme 1 is dark";

        QSignalSpy changed(&source, &PortalThemeSource::SystemThemeChanged);
        // m_scheme stays 1, so a new ReadAll would still say dark. The 2 can reach the source only
        // as the value carried by this signal.
        QMetaObject::invokeMethod(portal, [portal] {
            emit portal->SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                        QDBusVariant(QVariant(2u)));
        });
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 5000);
        EXPECT_EQ(source.UsesLightTheme(), std::optional<bool>(true)) << "scheme 2 is light";
    }

    portalSide.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    // The object lives on portalThread, so its deletion is queued there instead of being done from
    // this thread.
    QMetaObject::invokeMethod(portal, &QObject::deleteLater);
    portalThread.quit();
    // Destroying a QThread that still runs aborts the process, so the test waits for its end.
    portalThread.wait();
    // Qt keeps named connections in a table for the whole process, so they would outlive this test
    // if they were not closed by name.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

}  // namespace
}  // namespace parlix::app

#include "portal_theme_test.moc"
