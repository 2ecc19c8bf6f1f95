// The desktop's light or dark choice, read from the desktop portal or the start-up palette.
#pragma once

#include "settings/theme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <atomic>
#include <optional>

namespace parlix::app {

// The portal's "color-scheme" value: 1 prefers dark, 2 prefers light, anything else (0 "no
// preference", a missing or odd value) says nothing.
std::optional<bool> LightFromColorScheme(const QVariant& value);

// The desktop theme for the theme decision. Asked once at start: the portal's
// org.freedesktop.appearance color-scheme, else the lightness of the window colour of the
// palette the program started with (before it applies its own). Then it follows the portal's
// change signal, so the decision reads a kept value and never waits on the bus.
class PortalThemeSource : public QObject, public settings::SystemThemeSource {
    Q_OBJECT

public:
    // Reads the desktop's choice now, using the given bus (the session bus in the program).
    explicit PortalThemeSource(QDBusConnection bus);

    std::optional<bool> UsesLightTheme() override;

signals:
    // The desktop switched between light and dark while the program runs.
    void SystemThemeChanged();

private slots:
    void OnSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    std::optional<bool> ReadPortal(QDBusConnection& bus);

    std::atomic<int> m_light{-1};  // -1 unknown, 0 dark, 1 light: read from session threads too
    bool m_paletteLight = true;
};

}  // namespace parlix::app
