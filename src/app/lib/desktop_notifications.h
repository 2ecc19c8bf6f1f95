// Desktop notifications for mentions, private messages and file offers, and showing their window
// (or the files page) on a click.
#pragma once

#include "app/lib/notification_pacing.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

namespace parlix::engine {
class ChatPageModel;
class IRCWINDOW;
class SERVER;
}  // namespace parlix::engine

namespace parlix::app {

// True when the user looks at window: its main window is the active window, shows the chat
// page of window's session, and that page shows window.
bool WindowInFront(const engine::SERVER& session, const engine::IRCWINDOW& window);

// True when the active window is a main window that shows its files page.
bool FilesPageInFront();

// Shows window of the session with that handle: raises and activates the main window that holds
// the session's chat page, shows the page and selects window there. Nothing when the session or
// the window was closed meanwhile.
void ShowChatWindow(std::uint64_t sessionHandle, const engine::IRCWINDOW& window);

// Raises notifications through org.freedesktop.Notifications on the given bus (the session bus
// in the program). Calls never wait for the bus: without a bus or a notification server nothing
// is shown and nothing is said. UI thread only.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifications(QDBusConnection bus, NotificationPacing::Clock clock = std::chrono::steady_clock::now);

    // A live mention or private message in window of page (SessionHooks::Attention). Raises a
    // notification unless they are turned off, the window is in front of the user, or the
    // window raised one within the pace.
    void Attention(engine::ChatPageModel& page, const engine::IRCWINDOW& window, std::u16string_view sender,
                   std::u16string_view text);

    // A file offer that was recorded on the files list (from sender, of fileName, size bytes).
    // Raises "sender offers file (size)" unless they are turned off, the files page is in front
    // of the user, or the same sender raised one within the pace (a flood gives one). A click
    // shows the files page.
    void FileOffer(engine::ChatPageModel& page, std::u16string_view sender, std::u16string_view fileName,
                   std::int64_t size);

    // window was read on another of the user's clients: its notifications on show are closed.
    void Withdraw(const engine::IRCWINDOW& window);

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

private:
    // What a notification shows when clicked. The window is held weakly: closing it forgets it.
    struct Target {
        std::uint64_t session = 0;
        std::weak_ptr<engine::IRCWINDOW> window;
        bool files = false;  // the notification of a file offer: the click shows the files page
    };

    void Send(const QString& summary, const QString& body, Target target);

    QDBusConnection m_bus;
    NotificationPacing m_pacing;
    // The notifications on show, by the id the server gave them.
    std::map<uint, Target> m_shown;
};

}  // namespace parlix::app
