// The application object: the services every window shares, and the main window it made.
#pragma once

#include "app/lib/app_session_hooks.h"
#include "app/lib/irc_url.h"
#include "app/lib/qt_ui_dispatcher.h"
#include "app/lib/qt_ui_services.h"

#include <memory>

namespace parlix::engine {
class SERVER;
}

namespace parlix::app {

class MainWindow;
class PortalThemeSource;
class TrayIcon;

// Made on the UI thread after the QApplication, once the settings are loaded. It installs the
// desktop's language and theme into the settings module, applies the theme, and sets up the
// main window. It outlives every window it made, so sessions can post to the UI thread until
// their pages are gone.
class Application {
public:
    // firstStart: there was no settings file, so the user is asked for a nick first.
    explicit Application(bool firstStart = false);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    MainWindow& Window() { return *m_window; }
    engine::UiDispatcher& Dispatcher() { return m_dispatcher; }
    QtUiServices& Services() { return m_services; }
    TrayIcon& Tray() { return *m_tray; }

    // Opens a session for a link given on the command line: a server record that lives only for
    // this run, named after the host, that joins the link's channels once registered.
    void OpenLink(const IrcUrl& url);
    // Opens a session for every stored entry that asks to be connected at start.
    void ConnectAtStart();

    // Tells the user, once each, what went wrong with the settings file (a broken file kept
    // aside, a failing save), in a message box and on standard error.
    void ShowSettingsNotices();

private:
    QtUiDispatcher m_dispatcher;
    QtUiServices m_services;
    std::unique_ptr<DesktopNotifications> m_notifications;
    AppSessionHooks m_hooks;
    std::shared_ptr<PortalThemeSource> m_themeSource;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TrayIcon> m_tray;
};

// The transient server record for a link.
std::shared_ptr<engine::SERVER> SessionForLink(const IrcUrl& url);

// The window icon, drawn in several sizes.
QIcon ParlixIcon();

}  // namespace parlix::app
