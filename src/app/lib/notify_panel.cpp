// Draws the side bar's notify list and turns its keys, clicks and menu into requests.
#include "app/lib/notify_panel.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "controls/plain_text.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::app {

namespace {

constexpr int kPrivateMessageText = 33;
constexpr int kDotSize = 12;
// Room around a row's text, so the rows read as evenly spaced as the navigation's entries.
constexpr int kRowPadding = 6;

QString ToQt(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// 1 is online, 0 offline and -1 not known; StateIcon and AddGroup choose the row's look by these
// numbers.
int StateOf(const std::optional<bool>& online)
{
    return online ? (*online ? 1 : 0) : -1;
}

// A filled dot (online), a ring (offline) or a dotted ring (not known).
QIcon StateIcon(int state, const QColor& online, const QColor& grey)
{
    QIcon icon;
    // One pixmap of 12 and one of 24 pixels a side, for normal and high-density screens. The
    // device pixel ratio lets both be painted in the same 12 by 12 coordinates.
    for (const int scale : {1, 2}) {
        QPixmap pixmap(kDotSize * scale, kDotSize * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The circle spans 2.5 to 9.5, centred in the 12 units. The 1.4 wide pen reaches 0.7
        // further out, so the ring stays clear of the edge.
        const QRectF dot(2.5, 2.5, kDotSize - 5, kDotSize - 5);
        if (state == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(online);
        } else {
            painter.setPen(QPen(grey, 1.4, state == 0 ? Qt::SolidLine : Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawEllipse(dot);
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

NotifyPanel::NotifyPanel(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("NotifyPanel"));
    setColumnCount(1);
    setHeaderHidden(true);
    setFrameShape(QFrame::NoFrame);
    setIndentation(14);
    setRootIsDecorated(false);
    // The user can't fold a server's group; SetGroups opens the groups itself with expandAll, and
    // FittingHeight counts on them being open.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIconSize(QSize(kDotSize, kDotSize));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view take one row's height for the others, which holds because AddGroup gives
    // server and nick rows the same size hint.
    setUniformRowHeights(true);
    // Like the navigation above it, it takes the pane's colour.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(ToQt(settings::FormatUiMessage(settings::UiMessage::NotifyListCaption)));
    setAccessibleDescription(ToQt(settings::FormatUiMessage(settings::UiMessage::NotifyPanelDescription)));
    // A server's row sends an empty nick, by which the receiver can tell it from a nick's row.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        if (row) emit Activated(row->data(0, kSessionRole).toULongLong(), row->data(0, kNickRole).toString());
    });
}

// Rebuilds the tree from scratch and carries the current row over by its session and nick, since
// the items themselves don't survive.
void NotifyPanel::SetGroups(const std::vector<NotifyGroup>& groups)
{
    const QTreeWidgetItem* current = currentItem();
    // These are copied before clear(), which deletes the items and leaves current dangling.
    const quint64 session = current ? current->data(0, kSessionRole).toULongLong() : 0;
    const QString nick = current ? current->data(0, kNickRole).toString() : QString();
    const bool hadCurrent = current != nullptr;
    clear();
    for (const NotifyGroup& group : groups) AddGroup(group);
    expandAll();
    // When the session or nick is no longer listed, Row gives null and no row is made current
    // here.
    if (QTreeWidgetItem* again = hadCurrent ? Row(session, nick) : nullptr) setCurrentItem(again);
}

void NotifyPanel::AddGroup(const NotifyGroup& group)
{
    // The colours are read afresh for each group and stored in its rows, so a palette change shows
    // in them only after the next SetGroups.
    const QPalette colours = QApplication::palette();
    const QColor text = colours.color(QPalette::WindowText);
    const QColor grey = colours.color(QPalette::PlaceholderText);
    // A green that reads on either pane: lighter on the dark one.
    const QColor online = colours.color(QPalette::Window).lightness() < 128 ? QColor(0x5c, 0xd0, 0x7a) : QColor(0x23, 0x8a, 0x3c);
    auto* server = new QTreeWidgetItem(this, {ToQt(group.name)});
    server->setData(0, kSessionRole, QVariant::fromValue<quint64>(group.session));
    // The empty nick marks a server's row; Row, keyPressEvent and OpenMenu all test for it.
    server->setData(0, kNickRole, QString());
    server->setData(0, Qt::AccessibleTextRole, ToQt(group.Summary()));
    server->setToolTip(0, controls::PlainToolTip(ToQt(group.Summary())));
    // The height comes from the panel's regular font and is shared by the bold and italic rows
    // too, keeping the rows uniform.
    const QSize rowSize(0, fontMetrics().height() + kRowPadding);
    server->setSizeHint(0, rowSize);
    QFont bold = font();
    bold.setBold(true);
    server->setFont(0, bold);
    server->setForeground(0, text);
    for (const engine::NotifyWatch::Entry& entry : group.entries) {
        const int state = StateOf(entry.online);
        auto* row = new QTreeWidgetItem(server, {ToQt(entry.nick)});
        row->setData(0, kSessionRole, QVariant::fromValue<quint64>(group.session));
        row->setData(0, kNickRole, ToQt(entry.nick));
        row->setData(0, kStateRole, state);
        row->setSizeHint(0, rowSize);
        row->setData(0, Qt::AccessibleTextRole, ToQt(NotifyEntryText(entry)));
        row->setToolTip(0, controls::PlainToolTip(ToQt(NotifyEntryText(entry))));
        row->setIcon(0, StateIcon(state, online, grey));
        row->setForeground(0, state == 1 ? text : grey);
        // Offline and unknown rows are both grey; the italic, with the dotted ring, tells the
        // unknown ones apart.
        if (state < 0) {
            QFont italic = font();
            italic.setItalic(true);
            row->setFont(0, italic);
        }
    }
}

// An empty nick finds the server's own row. Nicks are compared exactly, case included, and null
// means that no row matches.
QTreeWidgetItem* NotifyPanel::Row(std::uint64_t session, const QString& nick) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* server = topLevelItem(i);
        if (server->data(0, kSessionRole).toULongLong() != session) continue;
        if (nick.isEmpty()) return server;
        for (int j = 0; j < server->childCount(); ++j) {
            if (server->child(j)->data(0, kNickRole).toString() == nick) return server->child(j);
        }
    }
    return nullptr;
}

// Adds up the rows with the groups open, taking each server row's height for its nicks as well.
// With 22 pixel rows, no frame and groups of 3 and 1 nicks, that is 88 + 44 = 132; a most of 100
// would return 100. The loop stops once most is reached.
int NotifyPanel::FittingHeight(int most) const
{
    int height = 2 * frameWidth();
    for (int i = 0; i < topLevelItemCount() && height < most; ++i) {
        const QTreeWidgetItem* server = topLevelItem(i);
        height += indexRowSizeHint(indexFromItem(server)) * (1 + server->childCount());
    }
    return std::min(height, most);
}

void NotifyPanel::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard (the menu key) the menu opens at the current row.
    QTreeWidgetItem* row = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    // A click below the last row, or the menu key without a current row, opens nothing.
    if (row == nullptr) return;
    setCurrentItem(row);
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : viewport()->mapToGlobal(visualItemRect(row).center());
    OpenMenu(row, at);
}

void NotifyPanel::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* row = currentItem();
    // Delete only asks for the removal; the row stays until SetGroups brings a list without it. On
    // a server's row the key goes to the base class.
    if (event->key() == Qt::Key_Delete && row && !row->data(0, kNickRole).toString().isEmpty()) {
        emit RemoveRequested(row->data(0, kSessionRole).toULongLong(), row->data(0, kNickRole).toString());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void NotifyPanel::OpenMenu(QTreeWidgetItem* row, QPoint globalPosition)
{
    // The menu's actions capture these copies rather than the row, because SetGroups may delete
    // the row while the menu is still open.
    const quint64 session = row->data(0, kSessionRole).toULongLong();
    const QString nick = row->data(0, kNickRole).toString();
    if (nick.isEmpty()) return;
    // popup() below returns at once, so the menu has to outlive this call; the previous one is
    // deleted when the next is opened.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("NotifyMenu"));
    QAction* query = m_menu->addAction(QString::fromStdU16String(settings::txt(kPrivateMessageText)));
    query->setObjectName(QStringLiteral("PrivateMessage"));
    connect(query, &QAction::triggered, this, [this, session, nick] { emit Activated(session, nick); });
    QAction* remove = m_menu->addAction(ToQt(settings::FormatUiMessage(settings::UiMessage::NotifyRemoveEntry)));
    remove->setObjectName(QStringLiteral("RemoveFromNotifyList"));
    connect(remove, &QAction::triggered, this, [this, session, nick] { emit RemoveRequested(session, nick); });
    m_menu->popup(globalPosition);
}

}  // namespace parlix::app
