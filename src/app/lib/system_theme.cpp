// Reads the desktop portal's colour scheme over D-Bus and keeps it current.
#include "app/lib/system_theme.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace parlix::app {

namespace {

// Keeps the desktop's light or dark preference in an atomic, so reading it never waits on D-Bus.
// The constructor notes the palette's lightness, asks the portal once through ReadPortal and then
// subscribes to its change signal, after which OnSettingChanged updates the same value. Both paths
// decode the setting with LightFromColorScheme, and UsesLightTheme falls back to the palette while
// the portal states no preference.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// A portal that is present but slow must not hold up start-up for long.
constexpr int kPortalTimeoutMs = 1500;

using SettingsGroups = QMap<QString, QVariantMap>;

QVariant Unwrap(QVariant value)
{
    // The value can sit inside one or more D-Bus variants, so the loop peels them off until a
    // plain value is left.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

}  // namespace

std::optional<bool> LightFromColorScheme(const QVariant& value)
{
    const QVariant plain = Unwrap(value);
    bool isNumber = false;
    const uint scheme = plain.toUInt(&isNumber);
    // toUInt also parses text, so a string such as "1" converts without error and has to be turned
    // away by its type.
    if (!isNumber || plain.typeId() == QMetaType::QString) {
        return std::nullopt;
    }
    if (scheme == 1) return false;
    if (scheme == 2) return true;
    return std::nullopt;
}

PortalThemeSource::PortalThemeSource(QDBusConnection bus)
{
    // The palette before the program sets its own is the platform's idea of the theme.
    m_paletteLight = QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
    qDBusRegisterMetaType<SettingsGroups>();
    // Without an answer m_light stays -1, which leaves the palette's lightness in charge.
    if (const std::optional<bool> light = ReadPortal(bus)) {
        m_light = *light ? 1 : 0;
    }
    if (bus.isConnected()) {
        // Subscribed even when the first read gave nothing, so a later change still arrives. The
        // slot is named by a string: if its argument types stop matching OnSettingChanged, the
        // connection fails only at run time.
        bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(OnSettingChanged(QString, QString, QDBusVariant)));
    }
}

std::optional<bool> PortalThemeSource::ReadPortal(QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    // Debian 12's portal has ReadAll but no ReadOne.
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("ReadAll"));
    call << QStringList{kAppearance};
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    const QDBusArgument argument = reply.arguments().first().value<QDBusArgument>();
    SettingsGroups groups;
    argument >> groups;
    // A missing group or key yields an invalid variant here, which LightFromColorScheme reports as
    // no preference.
    return LightFromColorScheme(groups.value(kAppearance).value(kColorScheme));
}

std::optional<bool> PortalThemeSource::UsesLightTheme()
{
    const int light = m_light.load();
    if (light < 0) {
        return m_paletteLight;
    }
    return light == 1;
}

void PortalThemeSource::OnSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != kAppearance || key != kColorScheme) {
        return;
    }
    const std::optional<bool> light = LightFromColorScheme(value.variant());
    const int next = light ? (*light ? 1 : 0) : -1;
    // exchange stores the new state and returns the old one, so a signal that repeats the current
    // value emits nothing.
    if (m_light.exchange(next) != next) {
        emit SystemThemeChanged();
    }
}

}  // namespace parlix::app
