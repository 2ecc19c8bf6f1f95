// Builds the main window, keeps its navigation in step with the open sessions, shows pages.
#include "app/lib/main_window.h"
#include "app/lib/tray_icon.h"

#include "app/lib/application.h"
#include "app/lib/irc_url.h"
#include "app/lib/navigation_icons.h"
#include "app/lib/notify_panel.h"
#include "app/lib/window_table.h"
#include "controls/focus_cycle.h"
#include "controls/key_hint.h"
#include "controls/plain_text.h"
#include "dcc/files_list.h"
#include "engine/inbound/notify_list.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/quit_sessions.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "engine/session/ui_services.h"
#include "logs/chat_logs.h"
#include "pages/chat/chat_page.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/throttled_refresh.h"
#include "pages/files/files_page.h"
#include "pages/scripts/scripts_page.h"
#include "pages/search/search_dialog.h"
#include "pages/servers/servers_page.h"
#include "pages/settings/model/settings_caption.h"
#include "pages/settings/settings_page.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace parlix::app {

namespace {

constexpr int kTagRole = Qt::UserRole;
constexpr int kNavigationWidth = 230;
constexpr int kBadgeMost = 99;  // the largest count the files badge writes out
// The notify list shows this many pixels of rows at most and scrolls beyond, so the navigation
// above it keeps room for its entries.
constexpr int kNotifyListMost = 220;
// A server that keeps telling comings and goings redraws the list no more often than this.
constexpr int kNotifyRefreshMs = 250;
const QString kSettingsTag = QStringLiteral("Settings");

QKeySequence ServersKeys()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
}

QKeySequence SettingsKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

QString ToQt(std::u16string_view text)
{
    // A string_view need not end in a zero, so the length is passed along.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Shared by all windows of the process and not reset, so only the first window is maximized.
bool g_firstWindowShown = false;

QListWidget* NavigationList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFrameShape(QFrame::NoFrame);
    list->setIconSize(QSize(18, 18));
    list->setSpacing(2);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list takes the pane's colour, so it reads as a pane, not as a box.
    list->setAutoFillBackground(false);
    list->viewport()->setAutoFillBackground(false);
    return list;
}

}  // namespace

MainWindow::MainWindow(WindowServices services, QWidget* parent) : QMainWindow(parent), m_services(services)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Parlix"));
    setWindowIcon(QApplication::windowIcon());
    BuildLayout();
    m_model.SetPropertyChanged([this](std::string_view property) { Show(property); });
    m_model.SetBadgeCounter([] { return static_cast<int>(dcc::Count()); });
    m_model.RaisePropertyChanged("");
    ShowPage(m_serversPage);

    m_handle = static_cast<quintptr>(winId());
    EnterWindow(this);
    // The normal size also serves as the maximized size's fallback: without a window manager
    // (a bare X server) a maximize request is ignored and the window keeps this size.
    // Never larger than the screen's room (a small screen, a large scale factor).
    const QSize normal(1100, 720);
    const QRect room = screen() ? screen()->availableGeometry() : QRect();
    resize(room.isEmpty() ? normal : normal.boundedTo(room.size()));
    if (!g_firstWindowShown) {
        g_firstWindowShown = true;
        showMaximized();
    } else {
        show();
    }
}

MainWindow::~MainWindow()
{
    LeaveWindow(this);
    // The chat pages go with the window; their sessions leave the session list with them.
    for (const auto& [session, page] : m_chatPages) {
        // The pages still exist at this point: they are children of the content frame, which the
        // base class destructor deletes after this body has run.
        engine::RemoveSession(session);
    }
}

std::vector<std::shared_ptr<engine::SERVER>> MainWindow::ConnectedSessions() const
{
    std::vector<std::shared_ptr<engine::SERVER>> connected;
    for (const auto& [key, page] : m_chatPages) {
        if (page && page->Session() && page->Session()->IsConnected()) connected.push_back(page->Session());
    }
    return connected;
}


void MainWindow::BuildLayout()
{
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("NavigationPane"));
    pane->setFixedWidth(kNavigationWidth);
    pane->setAutoFillBackground(true);
    pane->setBackgroundRole(QPalette::AlternateBase);

    auto* brand = new QLabel(pane);
    brand->setPixmap(QApplication::windowIcon().pixmap(28, 28));
    auto* brandName = new QLabel(QStringLiteral("Parlix"), pane);
    QFont brandFont = brandName->font();
    brandFont.setPointSizeF(brandFont.pointSizeF() * 1.25);
    brandFont.setBold(true);
    brandName->setFont(brandFont);
    auto* brandRow = new QHBoxLayout;
    brandRow->setSpacing(8);
    brandRow->addWidget(brand);
    brandRow->addWidget(brandName, 1);

    m_navigation = NavigationList(pane);
    m_settingsEntry = NavigationList(pane);
    m_navigation->setAccessibleName(ToQt(settings::FormatUiMessage(settings::UiMessage::NavigationListName)));
    m_settingsEntry->setAccessibleName(ToQt(pages::SettingsCaption()));
    auto* settingsItem = new QListWidgetItem(ToQt(pages::SettingsCaption()), m_settingsEntry);
    settingsItem->setData(kTagRole, kSettingsTag);
    settingsItem->setToolTip(controls::WithKeys(settingsItem->text(), SettingsKeys()));
    m_settingsEntry->setFixedHeight(m_settingsEntry->sizeHintForRow(0) + 10);

    m_notifyCaption = new QLabel(ToQt(settings::FormatUiMessage(settings::UiMessage::NotifyListCaption)), pane);
    m_notifyCaption->setObjectName(QStringLiteral("NotifyListCaption"));
    QFont captionFont = m_notifyCaption->font();
    captionFont.setBold(true);
    m_notifyCaption->setFont(captionFont);
    m_notifyPanel = new NotifyPanel(pane);
    m_notifyCaption->setBuddy(m_notifyPanel);
    m_notifyCaption->hide();
    m_notifyPanel->hide();
    m_notifyRefresh = std::make_unique<pages::ThrottledRefresh>(this, kNotifyRefreshMs, [this] { ShowNotifyList(); });

    m_themeButton = new QPushButton(ToQt(settings::txt(6)), pane);
    m_themeButton->setObjectName(QStringLiteral("ThemeButton"));
    // The theme button has a row of its own: beside the scripts and files buttons and the badge
    // it would not fit the pane in every language.
    auto* themeRow = new QHBoxLayout;
    themeRow->addWidget(m_themeButton);
    themeRow->addStretch(1);
    // The badge sits beside the files button and counts the file offers.
    m_pageButtons = new QHBoxLayout;
    m_pageButtons->setSpacing(6);
    m_badge = new QLabel(pane);
    m_badge->setObjectName(QStringLiteral("FilesBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(22);
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: #d03838; color: white; border-radius: 10px; "
                                          "padding: 1px 6px; font-weight: bold; }"));
    m_badge->hide();
    m_pageButtons->addWidget(m_badge);
    m_pageButtons->addStretch(1);
    m_scriptsButton = new QPushButton(ToQt(settings::txt(39)), pane);
    m_scriptsButton->setObjectName(QStringLiteral("ScriptsButton"));
    AddPageButton(m_scriptsButton);
    m_filesButton = new QPushButton(ToQt(settings::txt(43)), pane);
    m_filesButton->setObjectName(QStringLiteral("FilesButton"));
    AddPageButton(m_filesButton);

    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(12, 14, 12, 12);
    paneLayout->setSpacing(10);
    paneLayout->addLayout(brandRow);
    paneLayout->addWidget(m_navigation, 1);
    paneLayout->addWidget(m_notifyCaption);
    paneLayout->addWidget(m_notifyPanel);
    paneLayout->addWidget(m_settingsEntry);
    paneLayout->addLayout(themeRow);
    paneLayout->addLayout(m_pageButtons);

    m_contentFrame = new QStackedWidget(this);
    m_contentFrame->setObjectName(QStringLiteral("contentFrame"));
    m_serversPage = new pages::ServersPage(
        m_services.ui, [this](std::shared_ptr<engine::SERVER> session) { OpenSession(std::move(session)); },
        m_contentFrame);
    m_contentFrame->addWidget(m_serversPage);

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(pane);
    columns->addWidget(m_contentFrame, 1);
    setCentralWidget(central);

    connect(m_navigation, &QListWidget::itemClicked, this, &MainWindow::OnNavigationClicked);
    connect(m_settingsEntry, &QListWidget::itemClicked, this, &MainWindow::OnNavigationClicked);
    connect(m_notifyPanel, &NotifyPanel::Activated, this, &MainWindow::OnNotifyActivated);
    connect(m_notifyPanel, &NotifyPanel::RemoveRequested, this, &MainWindow::OnNotifyRemove);
    connect(m_themeButton, &QPushButton::clicked, this, &MainWindow::OnThemeButton);
    connect(m_scriptsButton, &QPushButton::clicked, this, &MainWindow::ShowScripts);
    connect(m_filesButton, &QPushButton::clicked, this, &MainWindow::ShowFiles);
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this);
    search->setContext(Qt::WindowShortcut);
    connect(search, &QShortcut::activated, this, &MainWindow::OpenSearch);
    AddWindowKeys();
}

void MainWindow::AddWindowKeys()
{
    const auto add = [this](QKeySequence keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(ServersKeys(), [this] { Navigate(kServersTag); });
    add(SettingsKeys(), [this] { Navigate(kSettingsTag.toStdU16String()); });
    add(QKeySequence(Qt::Key_F6), [this] { controls::CycleFocus(FocusRegions(), true); });
    add(QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { controls::CycleFocus(FocusRegions(), false); });
}

std::vector<QWidget*> MainWindow::FocusRegions() const
{
    // The sidebar's navigation and its notify list (while shown), then the parts of the page
    // shown: a chat page names its own (tabs, chat, names, input); any other page is one region.
    std::vector<QWidget*> regions{m_navigation, m_notifyPanel};
    QWidget* shown = ShownPage();
    if (auto* chat = qobject_cast<pages::ChatPage*>(shown)) {
        const std::vector<QWidget*> parts = chat->FocusRegions();
        regions.insert(regions.end(), parts.begin(), parts.end());
    } else if (shown) {
        regions.push_back(shown->focusWidget() ? shown->focusWidget() : shown->nextInFocusChain());
    }
    return regions;
}

pages::SearchDialog* MainWindow::OpenSearch()
{
    // The QPointer turns null when the dialog is deleted, and a new one is then made. Otherwise
    // the same dialog comes back with what it held.
    if (!m_search) {
        m_search = new pages::SearchDialog([](const engine::SERVER& session) { return RevealSessionPage(session); }, this);
    }
    m_search->show();
    m_search->raise();
    m_search->activateWindow();
    m_search->Field()->setFocus();
    // With the old text selected, typing replaces it.
    m_search->Field()->selectAll();
    return m_search;
}

void MainWindow::AddPageButton(QPushButton* button)
{
    // The badge's index is looked up on each call. It starts at 0, so the scripts button takes 0
    // and moves the badge to 1, then the files button takes 1. The buttons thus stand in the order
    // they were added.
    m_pageButtons->insertWidget(m_pageButtons->indexOf(m_badge), button);
}

QWidget* MainWindow::ShownPage() const
{
    return m_contentFrame->currentWidget();
}

pages::ChatPage* MainWindow::ChatPageFor(const engine::SERVER* session) const
{
    const auto found = m_chatPages.find(session);
    // Null has two causes: the session has no entry in this window, or its page has been deleted
    // and the QPointer has cleared itself.
    return found == m_chatPages.end() ? nullptr : found->second.data();
}

namespace {

bool g_closeWithoutAsking = false;

}  // namespace

void MainWindow::CloseWithoutAsking()
{
    g_closeWithoutAsking = true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing to the tray keeps every session; Quit in the tray's menu closes for real.
    if (!m_quitting && m_trayWindow && TrayIcon::ClosesToTray()) {
        hide();
        event->ignore();
        return;
    }
    if (!g_closeWithoutAsking && !MayLeave(ShownPage())) {
        event->ignore();
        return;
    }
    if (!MayCloseConnections()) {
        event->ignore();
        return;
    }
    // Every server hears the QUIT within one second in all; the pages then close without waiting.
    engine::QuitSessions(ConnectedSessions());
    QMainWindow::closeEvent(event);
}

bool MainWindow::Quit()
{
    m_quitting = true;
    const bool closed = close();
    m_quitting = false;
    return closed;
}

bool MainWindow::MayCloseConnections()
{
    const auto connected = ConnectedSessions();
    const bool ask = !g_closeWithoutAsking && settings::ReadRootInt(settings::keys::kAskBeforeQuit, 1) != 0;
    if (connected.empty() || !ask) return true;
    bool optedOut = false;
    const std::u16string question = settings::FormatUiMessage(
        settings::UiMessage::QuitWithSessions, {engine::ToUtf16(std::to_string(connected.size()))});
    const bool yes = m_services.ui.AskYesNoWithOptOut(
        u"Parlix", question, settings::FormatUiMessage(settings::UiMessage::DoNotAskAgain), optedOut);
    if (yes && optedOut) {
        settings::WriteRootInt(settings::keys::kAskBeforeQuit, 0);
        settings::SaveSettings();
    }
    return yes;
}

bool MainWindow::ShowPage(QWidget* page)
{
    QWidget* previous = m_contentFrame->currentWidget();
    if (previous != page && !MayLeave(previous)) {
        SyncNavigationSelection();
        return false;
    }
    if (m_contentFrame->indexOf(page) < 0) {
        m_contentFrame->addWidget(page);
    }
    m_contentFrame->setCurrentWidget(page);
    // A chat page names its session and window in the title when it is shown; the others do not.
    if (qobject_cast<pages::ChatPage*>(page) == nullptr) setWindowTitle(QStringLiteral("Parlix"));
    // Settings, scripts and files pages are made anew for every visit; the one left behind goes.
    const bool madePerVisit = qobject_cast<pages::SettingsPage*>(previous) != nullptr ||
                              qobject_cast<pages::ScriptsPage*>(previous) != nullptr ||
                              qobject_cast<pages::FilesPage*>(previous) != nullptr;
    if (previous != nullptr && previous != page && madePerVisit) {
        m_contentFrame->removeWidget(previous);
        previous->deleteLater();
    }
    SyncNavigationSelection();
    return true;
}

void MainWindow::Navigate(std::u16string_view tag)
{
    // Tested ahead of the model, because Resolve has no case for the settings tag.
    if (ToQt(tag) == kSettingsTag) {
        ShowSettings();
        return;
    }
    const NavigationTarget target = m_model.Resolve(tag);
    if (target.kind == NavigationTarget::Kind::Servers) {
        ShowServers();
    } else if (target.kind == NavigationTarget::Kind::Session) {
        // The session list covers every window, so a tag can name a session that has no page in
        // this one. The shown page then stays.
        if (pages::ChatPage* page = ChatPageFor(target.session.get())) {
            ShowPage(page);
        }
    }
    // A click has already moved the list's selection. When no page was switched, this puts it back
    // on the row of the page still shown.
    SyncNavigationSelection();
}

void MainWindow::ShowSettings()
{
    if (!LeaveServersPage()) return;
    auto* page = new pages::SettingsPage([](int size) { ApplyLetterSize(size); }, m_contentFrame);
    page->Model().SetTimeColumnApplier([] { ApplyTimeColumn(); });
    page->Model().SetKeepLogsApplier([] { logs::ApplyChatLogSetting(); });
    ShowPage(page);
}

pages::ScriptsPage* MainWindow::ShowScripts()
{
    if (!LeaveServersPage()) return nullptr;
    auto* page = new pages::ScriptsPage(m_services.ui, m_contentFrame);
    ShowPage(page);
    return page;
}

pages::FilesPage* MainWindow::ShowFiles()
{
    if (!LeaveServersPage()) return nullptr;
    auto* page = new pages::FilesPage(m_services.ui, m_services.dispatcher, m_contentFrame);
    page->Model().SetStartInSaveFolder(true);
    ShowPage(page);
    return page;
}

bool MainWindow::LeaveServersPage()
{
    if (MayLeave(ShownPage())) return true;
    SyncNavigationSelection();
    return false;
}

bool MainWindow::MayLeave(QWidget* page)
{
    if (page != nullptr && page == m_serversPage) return m_serversPage->MayLeave();
    if (auto* scripts = qobject_cast<pages::ScriptsPage*>(page)) return scripts->Model().MayLeave();
    return true;
}

void MainWindow::ShowServers()
{
    m_serversPage->Refresh();
    ShowPage(m_serversPage);
}

pages::ChatPage* MainWindow::OpenSession(std::shared_ptr<engine::SERVER> session)
{
    engine::SERVER* key = session.get();
    auto* page = new pages::ChatPage(m_services.dispatcher, m_services.hooks, session, m_contentFrame);
    page->SetSessionClosedHandler([this, key] { OnSessionClosed(key); });
    // An irc:// address in the chat opens its server here, as the same address given at start does.
    page->SetIrcLinkOpener([this](const QString& text) {
        if (const std::optional<IrcUrl> url = ParseIrcUrl(text.toStdString())) OpenSession(SessionForLink(*url));
    });
    // A network of a bouncer opens as a session of its own, beside the bouncer's.
    page->SetSessionOpener([this](std::shared_ptr<engine::SERVER> bound) { OpenSession(std::move(bound)); });
    m_chatPages[key] = page;
    connect(page, &pages::ChatPage::NotifyListChanged, this, [this] { m_notifyRefresh->Request(); });
    engine::AddSession(std::move(session));
    ShowPage(page);
    m_model.RaisePropertyChanged("NavigationItems");
    return page;
}

void MainWindow::OnSessionClosed(engine::SERVER* session)
{
    const auto found = m_chatPages.find(session);
    // A second report for the same session ends here.
    if (found == m_chatPages.end()) {
        return;
    }
    // Copied out first, because erase destroys the entry that found points to.
    QPointer<pages::ChatPage> page = found->second;
    m_chatPages.erase(found);
    m_model.RaisePropertyChanged("NavigationItems");
    // The servers page takes over before the closed page leaves the frame; removing the current
    // page would make the frame choose another by itself.
    ShowServers();
    if (page) {
        m_contentFrame->removeWidget(page);
        // The page's own button started this; it goes once that call has returned.
        page->deleteLater();
    }
}

void MainWindow::OnThemeButton()
{
    MainWindowModel::ToggleTheme();
    ApplyTheme();
}

void MainWindow::ApplyThemeToPages()
{
    for (const auto& [session, page] : m_chatPages) {
        if (page) {
            page->ApplyTheme();
        }
    }
    ShowNavigationIcons();
    ShowNotifyList();
    update();
}

void MainWindow::ApplyLetterSizeToPages(int size)
{
    for (const auto& [session, page] : m_chatPages) {
        if (page) {
            page->SetLetterSize(size);
        }
    }
}

void MainWindow::ApplyTimeColumnToPages()
{
    for (const auto& [session, page] : m_chatPages) {
        if (page) {
            page->ApplyTimeColumn();
        }
    }
}

void MainWindow::Show(std::string_view property)
{
    // An empty name stands for all properties. The two badge names lead to one redraw, as
    // ShowBadge sets both visibility and number.
    const bool all = property.empty();
    if (all || property == "NavigationItems") ShowNavigation();
    if (all || property == "ShowBadge" || property == "BadgeValue") ShowBadge();
    // The files list changed: a files page on show lists a new offer at once.
    if (auto* files = qobject_cast<pages::FilesPage*>(ShownPage()); all && files != nullptr) {
        files->Model().Refresh();
    }
}

void MainWindow::ShowNavigation()
{
    const QSignalBlocker quiet(m_navigation);
    m_navigation->clear();
    for (const engine::ListItem& entry : m_model.NavigationItems()) {
        auto* item = new QListWidgetItem(ToQt(entry.Name1), m_navigation);
        item->setData(kTagRole, ToQt(entry.Name2));
        const bool servers = entry.Name2 == kServersTag;
        item->setToolTip(servers ? controls::WithKeys(ToQt(entry.Name1), ServersKeys())
                                 : controls::PlainToolTip(ToQt(entry.Name1)));
    }
    ShowNavigationIcons();
    SyncNavigationSelection();
    // Sessions came or went, and their part of the notify list with them.
    ShowNotifyList();
}

void MainWindow::ShowNavigationIcons()
{
    // Icons take the text colour of the theme in use, so they are drawn again when it changes.
    const QPalette colours = QApplication::palette();
    const QColor text = colours.color(QPalette::WindowText);
    const QColor selected = colours.color(QPalette::HighlightedText);
    for (int i = 0; i < m_navigation->count(); ++i) {
        // The list holds just the servers row and session rows, so a tag that is not the servers
        // tag means a session.
        const bool servers = m_navigation->item(i)->data(kTagRole).toString() == ToQt(kServersTag);
        m_navigation->item(i)->setIcon(
            DrawNavigationIcon(servers ? NavigationIcon::Servers : NavigationIcon::Session, text, selected));
    }
    m_settingsEntry->item(0)->setIcon(DrawNavigationIcon(NavigationIcon::Settings, text, selected));
}

void MainWindow::ShowBadge()
{
    m_badge->setVisible(m_model.ShowBadge());
    // The pane is narrow: beyond two digits the badge says "99+" and its tooltip the count.
    const int value = m_model.BadgeValue();
    m_badge->setText(value > kBadgeMost ? QStringLiteral("%1+").arg(kBadgeMost) : QString::number(value));
    m_badge->setToolTip(QString::number(value));
}

void MainWindow::FlushNotifyList()
{
    m_notifyRefresh->Flush();
}

void MainWindow::ShowNotifyList()
{
    // This window's sessions, in the order of the navigation.
    std::vector<NotifyGroup> groups;
    for (const std::shared_ptr<engine::SERVER>& session : engine::Sessions()) {
        pages::ChatPage* page = ChatPageFor(session.get());
        if (page == nullptr) continue;
        NotifyGroup group = NotifyGroupOf(page->Model());
        if (!group.entries.empty()) groups.push_back(std::move(group));
    }
    m_notifyPanel->SetGroups(groups);
    const bool shown = !groups.empty();
    // Hiding the list that holds the focus would leave the focus nowhere.
    if (!shown && m_notifyPanel->hasFocus()) m_navigation->setFocus(Qt::OtherFocusReason);
    m_notifyCaption->setVisible(shown);
    m_notifyPanel->setVisible(shown);
    if (shown) m_notifyPanel->setFixedHeight(m_notifyPanel->FittingHeight(kNotifyListMost));
}

void MainWindow::OnNotifyActivated(quint64 handle, const QString& nick)
{
    const std::shared_ptr<engine::SERVER> session = engine::FindSession(handle);
    pages::ChatPage* page = session ? ChatPageFor(session.get()) : nullptr;
    if (page == nullptr) return;
    Navigate(SessionTag(handle));
    // The servers page's unsaved edits may keep it on screen: then nothing opens behind it.
    if (ShownPage() != page) return;
    if (!nick.isEmpty()) page->Model().OpenQuery(nick.toStdU16String());
    page->Input()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::OnNotifyRemove(quint64 handle, const QString& nick)
{
    const std::shared_ptr<engine::SERVER> session = engine::FindSession(handle);
    if (!session || !engine::RemoveFromNotifyList(*session, nick.toStdU16String())) return;
    // A settings page on show has the list in a box of its own.
    if (auto* settingsPage = qobject_cast<pages::SettingsPage*>(ShownPage())) settingsPage->Model().Refresh();
}

void MainWindow::SyncNavigationSelection()
{
    // The entry of the shown page is highlighted; the settings entry when settings are shown.
    QWidget* shown = ShownPage();
    // Stays empty for the settings, scripts and files pages, which have no row in this list.
    QString tag;
    if (shown == m_serversPage) {
        tag = ToQt(kServersTag);
    } else if (auto* chat = qobject_cast<pages::ChatPage*>(shown); chat != nullptr && chat->Session()) {
        tag = ToQt(SessionTag(chat->Session()->Handle()));
    }
    const QSignalBlocker quietList(m_navigation);
    const QSignalBlocker quietSettings(m_settingsEntry);
    // Needed for pages without a row: no setCurrentRow follows for them, and the old highlight
    // would remain.
    m_navigation->clearSelection();
    for (int i = 0; i < m_navigation->count(); ++i) {
        if (m_navigation->item(i)->data(kTagRole).toString() == tag) {
            m_navigation->setCurrentRow(i);
        }
    }
    const bool settingsShown = qobject_cast<pages::SettingsPage*>(shown) != nullptr;
    // Set in both directions, because this list keeps its own selection and a click in the other
    // list does not clear it.
    m_settingsEntry->item(0)->setSelected(settingsShown);
}

void MainWindow::OnNavigationClicked(QListWidgetItem* item)
{
    // The temporary string lives until Navigate returns, so the view passed to it stays valid
    // throughout.
    Navigate(item->data(kTagRole).toString().toStdU16String());
}

}  // namespace parlix::app
