// Sends desktop notifications over D-Bus and brings their window to the front when clicked.
#include "app/lib/desktop_notifications.h"

#include "app/lib/main_window.h"
#include "app/lib/main_window_model.h"
#include "app/lib/notification_text.h"
#include "app/lib/window_table.h"
#include "dcc/offered_name.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "pages/chat/chat_page.h"
#include "pages/files/files_page.h"
#include "pages/files/model/file_size_text.h"
#include "settings/notifications_setting.h"
#include "settings/ui_messages.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace parlix::app {

namespace {

// Shows chat messages and file offers as desktop notifications and reacts when the user clicks
// one. Attention and FileOffer filter out what is already in view or comes too often, then pass a
// Target to Send. Send calls the notification server without waiting and files the Target in
// m_shown under the id from the reply. That map ties the rest together: a click looks up where to
// go, while a closed notification or a window that was read removes its entry.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Send offers this key and OnActionInvoked compares against it, so both must use the same one;
// servers invoke it when the notification itself is clicked.
const QString kDefaultAction = QStringLiteral("default");
// The name the desktop entry and the icons are installed under.
const QString kDesktopEntry = QStringLiteral("org.parlix.Parlix");
const QString kIconName = QStringLiteral("parlix");

// Servers that keep notifications until they are looked at may never say they closed; the
// oldest ids are forgotten beyond this many.
constexpr std::size_t kMostRemembered = 100;

// The length is passed along because a view need not end in a null character.
QString ToQt(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's index on its chat page (1 for the first child window), or -1 when it is gone.
int WindowIndex(const engine::SERVER& session, const engine::IRCWINDOW& window)
{
    for (std::size_t i = 0; i < session.windows.size(); ++i) {
        if (session.windows[i].get() == &window) return static_cast<int>(i + 1);
    }
    return -1;
}

MainWindow* WindowHolding(const engine::SERVER& session)
{
    for (MainWindow* main : Windows()) {
        if (main->ChatPageFor(&session) != nullptr) return main;
    }
    return nullptr;
}

}  // namespace

// True only if the session's main window is active, shows that session's chat page and has this
// very window selected. The selection counts from 1, so selected == 2 matches windows[1].
bool WindowInFront(const engine::SERVER& session, const engine::IRCWINDOW& window)
{
    MainWindow* main = WindowHolding(session);
    return main != nullptr && main->isActiveWindow() && main->ShownPage() == main->ChatPageFor(&session) &&
           session.selected == WindowIndex(session, window);
}

bool FilesPageInFront()
{
    for (MainWindow* main : Windows()) {
        if (main->isActiveWindow() && qobject_cast<pages::FilesPage*>(main->ShownPage()) != nullptr) return true;
    }
    return false;
}

void ShowChatWindow(std::uint64_t sessionHandle, const engine::IRCWINDOW& window)
{
    const std::shared_ptr<engine::SERVER> session = engine::FindSession(sessionHandle);
    if (!session) return;
    // Both lookups are checked before anything is raised, so a click for a window that has gone
    // leaves the desktop as it was.
    const int index = WindowIndex(*session, window);
    MainWindow* main = WindowHolding(*session);
    if (index < 0 || main == nullptr) return;
    // Clears only the minimized bit, so a maximized window comes back maximized.
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->show();
    main->raise();
    main->activateWindow();
    // The chat page is brought up first, then the window is selected on it.
    main->Navigate(SessionTag(sessionHandle));
    main->ChatPageFor(session.get())->Model().SelectWindow(index);
}

// Brings the main window of the session (or the first main window, when the session was closed)
// to the front on its files page.
static void ShowFilesPage(std::uint64_t sessionHandle)
{
    const std::shared_ptr<engine::SERVER> session = engine::FindSession(sessionHandle);
    MainWindow* main = session ? WindowHolding(*session) : nullptr;
    if (main == nullptr && !Windows().empty()) main = Windows().front();
    if (main == nullptr) return;
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->show();
    main->raise();
    main->activateWindow();
    main->ShowFiles();
}

DesktopNotifications::DesktopNotifications(QDBusConnection bus, NotificationPacing::Clock clock)
    : m_bus(std::move(bus)), m_pacing(std::move(clock))
{
    // Without a bus no signals are connected, and Attention and FileOffer return early on the same
    // test.
    if (!m_bus.isConnected()) return;
    // These slots are looked up by their text at run time, so a changed parameter list in
    // OnActionInvoked must be changed here too.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(OnActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(OnNotificationClosed(uint, uint)));
}

void DesktopNotifications::Attention(engine::ChatPageModel& page, const engine::IRCWINDOW& window,
                                     std::u16string_view sender, std::u16string_view text)
{
    const std::shared_ptr<engine::SERVER>& session = page.Session();
    if (!session || !m_bus.isConnected() || !settings::ReadShowNotifications()) return;
    const int index = WindowIndex(*session, window);
    if (index < 0 || WindowInFront(*session, window)) return;
    // Pacing is asked last, so messages dropped by the checks above do not reach it.
    if (!m_pacing.Allow(session->Handle(), window.name)) return;
    const bool channel = dynamic_cast<const engine::CHANNEL*>(&window) != nullptr;
    // The index counts from 1, hence the step back; the list's shared pointer is used because
    // OnActionInvoked and Withdraw later lock the target's window.
    Send(ToQt(NotificationSummary(sender, window.name, channel)), ToQt(NotificationBody(text)),
         Target{session->Handle(), session->windows[static_cast<std::size_t>(index - 1)]});
}

void DesktopNotifications::FileOffer(engine::ChatPageModel& page, std::u16string_view sender,
                                     std::u16string_view fileName, std::int64_t size)
{
    const std::shared_ptr<engine::SERVER>& session = page.Session();
    if (!session || !m_bus.isConnected() || !settings::ReadShowNotifications() || FilesPageInFront()) return;
    // Paced per sender under a key no window name can take (a window name never holds U+0001).
    if (!m_pacing.Allow(session->Handle(), u"\x01" "files " + std::u16string(sender))) return;
    const std::u16string summary = settings::FormatUiMessage(
        settings::UiMessage::NotificationFileOffer,
        {std::u16string(sender), dcc::ShownFileName(fileName), pages::FileSizeText(size)});
    // The target has no window, only the files flag, which sends a click to the files page.
    Send(ToQt(summary), QString(), Target{session->Handle(), {}, true});
}

void DesktopNotifications::Send(const QString& summary, const QString& body, Target target)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QStringList actions{kDefaultAction, ToQt(settings::FormatUiMessage(settings::UiMessage::NotificationShow))};
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry},
                            {QStringLiteral("category"), QStringLiteral("im.received")}};
    // The order and types must match the Notify signature: 0u replaces no earlier notification,
    // and -1 leaves the display time to the server.
    call << QStringLiteral("Parlix") << 0u << kIconName << summary << body << actions << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The id is known only when the reply arrives, so the target is copied into the handler; with
    // this as context, the handler does not run once the object is gone.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, target](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        // No server, or one that refused: nothing was shown, so there is nothing to tell.
        if (reply.isError()) return;
        m_shown[reply.value()] = target;
        // Each reply adds at most one entry, so dropping one is enough: the 101st brings the map
        // back to 100.
        if (m_shown.size() > kMostRemembered) m_shown.erase(m_shown.begin());
    });
}

void DesktopNotifications::Withdraw(const engine::IRCWINDOW& window)
{
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        // A window that is gone locks to null and matches nothing here; the same holds for file
        // offers, whose window is empty, so they stay until closed or clicked away.
        const std::shared_ptr<engine::IRCWINDOW> shownFor = it->second.window.lock();
        if (shownFor.get() != &window) {
            ++it;
            continue;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        call << it->first;
        // Never waits: a server that is gone has closed it anyway.
        m_bus.asyncCall(call);
        // Goes on from the iterator erase returns, since the old one is no longer valid.
        it = m_shown.erase(it);
    }
}

void DesktopNotifications::OnActionInvoked(uint id, const QString& action)
{
    const auto found = m_shown.find(id);
    // The server's signals may concern other programs' notifications, so unknown ids are ignored.
    if (found == m_shown.end() || action != kDefaultAction) return;
    // Copied, so it remains valid even if its entry is erased while the window is being shown.
    const Target target = found->second;
    if (target.files) {
        ShowFilesPage(target.session);
        return;
    }
    // If the chat window was closed in the meantime, the click does nothing.
    if (const std::shared_ptr<engine::IRCWINDOW> window = target.window.lock()) {
        ShowChatWindow(target.session, *window);
    }
}

void DesktopNotifications::OnNotificationClosed(uint id, uint reason)
{
    (void)reason;
    // Erasing an id that is not in the map has no effect, so entries already withdrawn or
    // forgotten need no check.
    m_shown.erase(id);
}

}  // namespace parlix::app
