// The tray icon: unread and mention variants, Show/Hide, Away and Quit, and the automatic away.
#pragma once

#include "pages/tray/model/auto_away.h"
#include "pages/tray/model/tray_model.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace parlix::engine {
class SERVER;
}

namespace parlix::app {

class MainWindow;

// Qt shows the icon as a StatusNotifierItem where the desktop runs a watcher for them and as
// an XEmbed tray icon otherwise; with neither (isSystemTrayAvailable() false) nothing shows,
// but the menu, the away state and the automatic away work the same, and closing the window
// quits as usual. Input anywhere in Parlix counts against the idle time.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<pages::AutoAway::TimePoint()>;
    // How often the idle time and the windows' unread marks are looked at.
    static constexpr int kTickMs = 2000;

    // window: the one Show/Hide acts on; quit: what Quit does. clock: the steady clock unless a
    // test steps its own.
    TrayIcon(MainWindow& window, std::function<void()> quit, Clock clock = {});
    ~TrayIcon() override;

    QSystemTrayIcon& Icon() { return m_icon; }
    QMenu& Menu() { return m_menu; }
    pages::TrayAttention Attention() const { return m_attention; }
    bool Away() const { return m_away.Away(); }
    // Reads the settings, the windows and the idle time again (the timer calls it).
    void Tick();
    // Whether closing the window should only hide it: asked for, and a tray to come back from.
    static bool ClosesToTray();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void Perform(pages::TrayAction action);
    void Apply(pages::AutoAway::Change change);
    void ShowAttention(pages::TrayAttention attention);
    void ToggleWindow();

    // The sessions the automatic away marked (perhaps none), so that coming back clears only
    // those; nullopt while it is not in effect.
    std::optional<std::vector<std::weak_ptr<engine::SERVER>>> m_markedAutomatically;
    QPointer<MainWindow> m_window;
    std::function<void()> m_quit;
    Clock m_clock;
    pages::AutoAway m_away;
    pages::TrayAttention m_attention = pages::TrayAttention::Quiet;
    QSystemTrayIcon m_icon;
    QMenu m_menu;
    QTimer m_tick;
};

// The Parlix icon with a dot in the corner: blue for unread lines, red for a mention.
QIcon TrayIconFor(pages::TrayAttention attention);

}  // namespace parlix::app
