// The tray icon: unread and mention variants, Show/Hide, Away and Quit, and the automatic away.
#include "app/lib/tray_icon.h"

#include "app/lib/application.h"
#include "app/lib/main_window.h"
#include "engine/session/session_list.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace parlix::app {

namespace {

// Keeps a tray icon, its menu and the away state in step with the sessions. The repeating timer,
// the menu entries and an application-wide event filter all feed m_away, and the change it reports
// goes through Apply, which marks sessions away or back and rebuilds the menu. Each tick also
// works out the attention from the sessions, and the icon is redrawn when that differs from the
// one shown. What an automatic away marked is remembered in m_markedAutomatically until the
// return, which is how the two halves of Apply depend on each other.
QString Message(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

bool IsInput(QEvent::Type type)
{
    // Mouse movement and key releases do not count, so a nudged pointer is no sign of a return.
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Wheel;
}

}  // namespace

QIcon TrayIconFor(pages::TrayAttention attention)
{
    const QIcon base = ParlixIcon();
    if (attention == pages::TrayAttention::Quiet) return base;
    const QColor dot = attention == pages::TrayAttention::Mention ? QColor(0xd1, 0x34, 0x38) : QColor(0x00, 0x78, 0xd4);
    QIcon icon;
    // The dot is drawn for each size, so its outline is not blurred by scaling one picture to fit.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap = base.pixmap(size, size);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At size 16 the dot is 7.2 across and starts at 16 - 7.2 - 0.5 = 8.3, so it ends at 15.5
        // and its outline, 1 wide, just reaches the edge.
        const qreal diameter = size * 0.45;
        painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(size - diameter - 0.5, size - diameter - 0.5, diameter, diameter));
        // Painting has to end before addPixmap takes its copy of the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// m_away takes its starting time from m_clock, so m_clock must stay declared before m_away in the
// class: members are initialised in that order.
TrayIcon::TrayIcon(MainWindow& window, std::function<void()> quit, Clock clock)
    : m_window(&window),
      m_quit(std::move(quit)),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      m_away(m_clock())
{
    m_icon.setObjectName(QStringLiteral("TrayIcon"));
    m_menu.setObjectName(QStringLiteral("TrayMenu"));
    m_icon.setIcon(TrayIconFor(m_attention));
    m_icon.setToolTip(QStringLiteral("Parlix"));
    m_icon.setContextMenu(&m_menu);
    // The menu is rebuilt as it opens, so its Show/Hide and Away say what holds now.
    connect(&m_menu, &QMenu::aboutToShow, this, &TrayIcon::BuildMenu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) ToggleWindow();
    });
    // Filled once now, because aboutToShow comes only as the menu opens and Menu() can be read
    // before that.
    BuildMenu();
    qApp->installEventFilter(this);
    connect(&m_tick, &QTimer::timeout, this, &TrayIcon::Tick);
    m_tick.start(kTickMs);
    // Without this first call the settings and the unread marks would wait 2 seconds for the
    // timer.
    Tick();
    m_icon.show();
}

TrayIcon::~TrayIcon()
{
    // Taken off while m_away and m_clock still exist; QObject's own destructor would drop the
    // filter only after they are gone.
    qApp->removeEventFilter(this);
}

bool TrayIcon::ClosesToTray()
{
    return settings::ReadRootInt(settings::keys::kCloseToTray, 0) == 1 && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::BuildMenu()
{
    m_menu.clear();
    const bool shown = m_window && m_window->isVisible();
    for (const pages::TrayEntry& entry : pages::TrayEntries(shown, m_away.Away())) {
        if (entry.action == pages::TrayAction::Quit) m_menu.addSeparator();
        QAction* action = m_menu.addAction(Message(entry.label));
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        // The action is copied into the lambda, since entry belongs to a list that is gone after
        // the loop.
        connect(action, &QAction::triggered, this, [this, which = entry.action] { Perform(which); });
    }
}

void TrayIcon::Perform(pages::TrayAction action)
{
    switch (action) {
    case pages::TrayAction::ShowHide:
        ToggleWindow();
        break;
    case pages::TrayAction::Away:
        Apply(m_away.Toggle(m_clock()));
        break;
    case pages::TrayAction::Quit:
        if (m_quit) m_quit();
        break;
    }
}

void TrayIcon::ToggleWindow()
{
    if (!m_window) return;
    // Qt counts a minimised window as visible, so it is ruled out here and a click restores it
    // instead of hiding it.
    if (m_window->isVisible() && !m_window->isMinimized()) {
        m_window->hide();
        return;
    }
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void TrayIcon::Apply(pages::AutoAway::Change change)
{
    if (change == pages::AutoAway::Change::None) return;
    const std::u16string reason = settings::FormatUiMessage(settings::UiMessage::AutoAwayReason);
    if (change == pages::AutoAway::Change::GoAway) {
        std::vector<std::shared_ptr<engine::SERVER>> sessions = engine::Sessions();
        if (m_away.Automatic()) {
            // An away the user set with /away keeps its own reason, and outlasts the return.
            sessions = pages::NotYetAway(sessions);
            // Set even when the list is empty: left at nullopt, the return would take the last
            // branch below and clear the away of every session, including one set with /away.
            m_markedAutomatically.emplace(sessions.begin(), sessions.end());
        }
        pages::SendAway(sessions, true, reason);
    } else if (m_markedAutomatically) {
        std::vector<std::shared_ptr<engine::SERVER>> marked;
        for (const auto& session : *m_markedAutomatically) {
            // The list holds weak pointers, so a session closed in the meantime is skipped and was
            // not kept alive by it.
            if (auto alive = session.lock()) marked.push_back(std::move(alive));
        }
        // Forgotten before the next away, so that coming back from one chosen in the menu reaches
        // all sessions again.
        m_markedAutomatically.reset();
        pages::SendAway(marked, false, reason);
    } else {
        pages::SendAway(engine::Sessions(), false, reason);
    }
    BuildMenu();
}

void TrayIcon::Tick()
{
    // Read on each tick and ahead of OnTick, so a changed setting already counts in this one.
    m_away.SetMinutes(settings::ReadRootIntInRange(settings::keys::kAutoAwayMinutes, settings::keys::kFewestAutoAwayMinutes,
                                                   settings::keys::kMostAutoAwayMinutes, 0));
    Apply(m_away.OnTick(m_clock()));
    ShowAttention(pages::AttentionOf(engine::Sessions()));
}

void TrayIcon::ShowAttention(pages::TrayAttention attention)
{
    // Holds from the start, because the constructor sets the icon and tooltip that belong to
    // Quiet, the first value of m_attention.
    if (attention == m_attention) return;
    m_attention = attention;
    m_icon.setIcon(TrayIconFor(attention));
    switch (attention) {
    case pages::TrayAttention::Mention:
        m_icon.setToolTip(Message(settings::UiMessage::TrayMention));
        break;
    case pages::TrayAttention::Unread:
        m_icon.setToolTip(Message(settings::UiMessage::TrayUnread));
        break;
    case pages::TrayAttention::Quiet:
        m_icon.setToolTip(QStringLiteral("Parlix"));
        break;
    }
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // A click in the tray's own menu is the user answering the menu, not a return to the
    // keyboard: it must not end an automatic away before the Away entry toggles it.
    if (IsInput(event->type()) && watched->isWidgetType() && watched != &m_menu) {
        Apply(m_away.OnInput(m_clock()));
    }
    // The base class returns false, so the filter only watches and the event still reaches its
    // receiver.
    return QObject::eventFilter(watched, event);
}

}  // namespace parlix::app
