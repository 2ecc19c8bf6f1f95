// The side bar's notify list: each open session's watched nicks and what is known of them.
#pragma once

#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

#include "app/lib/notify_panel_model.h"

class QMenu;

namespace parlix::app {

// A server's row in bold, with the nicks of the notify list under it, always open. A nick online
// reads in the text colour beside a filled dot, one offline is greyed beside a ring, one not known
// is greyed in italics beside a dotted ring; every row's tooltip and accessible text say it in
// words, so no state is told by colour alone. Enter or a double-click on a nick asks for a query
// with it, on a server's row for that server's page. The context menu (also from the keyboard)
// offers the query and taking the nick off the list, which Delete does too.
class NotifyPanel : public QTreeWidget {
    Q_OBJECT

public:
    // What a row holds, besides its text.
    static constexpr int kSessionRole = Qt::UserRole;   // the session's handle
    static constexpr int kNickRole = Qt::UserRole + 1;  // the nick; empty on a server's row
    static constexpr int kStateRole = Qt::UserRole + 2; // 1 online, 0 offline, -1 not known

    explicit NotifyPanel(QWidget* parent = nullptr);

    // Shows the groups, drawn in the application palette's colours; the current row stays on the
    // same nick (or server) while it is listed.
    void SetGroups(const std::vector<NotifyGroup>& groups);
    // The row of nick under session (a server's row for an empty nick), or null.
    QTreeWidgetItem* Row(std::uint64_t session, const QString& nick) const;
    // The height that shows every row, at most most pixels.
    int FittingHeight(int most) const;
    // The latest context menu, or null.
    QMenu* Menu() const { return m_menu; }

signals:
    void Activated(quint64 session, const QString& nick);
    void RemoveRequested(quint64 session, const QString& nick);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddGroup(const NotifyGroup& group);
    void OpenMenu(QTreeWidgetItem* row, QPoint globalPosition);

    QPointer<QMenu> m_menu;
};

}  // namespace parlix::app
