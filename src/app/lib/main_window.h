// The main window: the navigation pane, the theme button and the content frame with one page.
#pragma once

#include "app/lib/main_window_model.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace parlix::engine {
class SERVER;
class SessionHooks;
class UiDispatcher;
class UiServices;
}  // namespace parlix::engine

namespace parlix::pages {
class ChatPage;
class FilesPage;
class ScriptsPage;
class SearchDialog;
class ServersPage;
}  // namespace parlix::pages

namespace parlix::pages {
class ThrottledRefresh;
}

namespace parlix::app {

class NotifyPanel;

// What every window's pages need from the application.
struct WindowServices {
    engine::UiDispatcher& dispatcher;
    engine::UiServices& ui;
    engine::SessionHooks* hooks;
};

// A navigation shell: the list on the left (servers, one entry per open session, below them the
// notify list of those sessions while it holds nicks, settings at the bottom, the theme button
// and the places of the scripts and files buttons) and the
// content frame "contentFrame" on the right, which shows exactly one page. The window owns
// its servers page and the chat pages of the sessions opened in it. The first main window of
// the process opens maximized.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The native handle, the window's key in the window table.
    quintptr Handle() const { return m_handle; }
    MainWindowModel& Model() { return m_model; }

    QStackedWidget* ContentFrame() const { return m_contentFrame; }
    QWidget* ShownPage() const;
    pages::ServersPage* ServersPage() const { return m_serversPage; }
    QListWidget* Navigation() const { return m_navigation; }
    QListWidget* SettingsEntry() const { return m_settingsEntry; }
    // The watched nicks of this window's sessions; hidden while the notify list is empty.
    NotifyPanel* NotifyList() const { return m_notifyPanel; }
    // Brings the notify list up to date at once (it follows changes a few times a second).
    void FlushNotifyList();
    QPushButton* ThemeButton() const { return m_themeButton; }
    QPushButton* ScriptsButton() const { return m_scriptsButton; }
    QPushButton* FilesButton() const { return m_filesButton; }
    // The files badge beside the files button: the number of file offers (hidden while none).
    QLabel* Badge() const { return m_badge; }
    // The chat page of an open session of this window, or null.
    pages::ChatPage* ChatPageFor(const engine::SERVER* session) const;

    // The window the tray icon shows and hides: closing it only hides it while "Close to tray"
    // is on and the desktop has a tray.
    void SetTrayWindow(bool trayWindow) { m_trayWindow = trayWindow; }
    // Closes for real, past "Close to tray" (the tray's Quit); false when the user kept it open.
    bool Quit();

    // Shows what the navigation entry with this tag names; unknown tags change nothing.
    void Navigate(std::u16string_view tag);
    // Shows a new settings page.
    void ShowSettings();
    // Shows the window's servers page, read afresh.
    void ShowServers();
    // Shows a new scripts page.
    pages::ScriptsPage* ShowScripts();
    // Shows a new files page.
    pages::FilesPage* ShowFiles();
    // Makes the chat page of a new session, adds the session to the session list, shows the
    // page and adds its navigation entry. The page connects when it is first shown.
    pages::ChatPage* OpenSession(std::shared_ptr<engine::SERVER> session);

    // Opens (or brings back) the search over every window of every session; Ctrl+Shift+F
    // anywhere in the window does the same.
    pages::SearchDialog* OpenSearch();

    // Adds a button to the row of page buttons, before the files badge.
    void AddPageButton(QPushButton* button);

    // From now on closing a window asks nothing (the program ends on a signal).
    static void CloseWithoutAsking();

    // Called through the window table.
    void ApplyThemeToPages();
    void ApplyLetterSizeToPages(int size);
    void ApplyTimeColumnToPages();

protected:
    // Unsaved edits of the servers page are saved, dropped or keep the window open, as the user
    // says; then, while sessions of this window are connected, closing asks (unless the user
    // said not to ask again) and leaves every server of the window at once.
    void closeEvent(QCloseEvent* event) override;

private:
    // The sessions of this window that are connected now.
    std::vector<std::shared_ptr<engine::SERVER>> ConnectedSessions() const;
    // Asks whether connected sessions may be closed; true without asking when none is
    // connected, when the user said not to ask again, or when the program ends on a signal.
    bool MayCloseConnections();

    void BuildLayout();
    // Ctrl+Shift+S (servers), Ctrl+, (settings), F6 and Shift+F6 (the next and previous region).
    void AddWindowKeys();
    std::vector<QWidget*> FocusRegions() const;
    // Shows page; false (and nothing changes) when the servers page is left and the user wants
    // to stay with its unsaved edits.
    bool ShowPage(QWidget* page);
    // Asks the servers page or the scripts page, when it is shown, whether it may be left (each
    // asks about its unsaved edits); false: stay.
    bool LeaveServersPage();
    // Whether that page may be left for another; asks as LeaveServersPage does.
    bool MayLeave(QWidget* page);
    void Show(std::string_view property);
    void ShowNavigation();
    void ShowNavigationIcons();
    void ShowBadge();
    void ShowNotifyList();
    // A nick's row asks for a query with it (a server's row for the server's page).
    void OnNotifyActivated(quint64 session, const QString& nick);
    void OnNotifyRemove(quint64 session, const QString& nick);
    void SyncNavigationSelection();
    void OnNavigationClicked(QListWidgetItem* item);
    void OnSessionClosed(engine::SERVER* session);
    void OnThemeButton();

    WindowServices m_services;
    MainWindowModel m_model;
    quintptr m_handle = 0;
    bool m_trayWindow = false;
    bool m_quitting = false;
    QListWidget* m_navigation = nullptr;
    QListWidget* m_settingsEntry = nullptr;
    QLabel* m_notifyCaption = nullptr;
    NotifyPanel* m_notifyPanel = nullptr;
    std::unique_ptr<pages::ThrottledRefresh> m_notifyRefresh;
    QPushButton* m_themeButton = nullptr;
    QPushButton* m_scriptsButton = nullptr;
    QPushButton* m_filesButton = nullptr;
    QHBoxLayout* m_pageButtons = nullptr;
    QLabel* m_badge = nullptr;
    QStackedWidget* m_contentFrame = nullptr;
    pages::ServersPage* m_serversPage = nullptr;
    std::map<const engine::SERVER*, QPointer<pages::ChatPage>> m_chatPages;
    QPointer<pages::SearchDialog> m_search;
};

}  // namespace parlix::app
