// The names pane: the shown channel's members, several selectable, with a menu and double-click.
#pragma once

#include <QLabel>
#include <QListView>

#include <vector>

#include "engine/model/list_item.h"

namespace parlix::pages {

class NamesListModel;

// A list of nick-list items that keeps the selected nicks selected when the list is rebuilt
// (members come and go while the user picks). A right click asks for the nick menu, a double
// click for a query with that nick.
class NamesPane : public QListView {
    Q_OBJECT

public:
    explicit NamesPane(QWidget* parent = nullptr);

    // Replaces the items; nicks that were selected stay selected when they are still listed.
    void SetItems(std::vector<engine::ListItem> items);
    // The line above the list ("12 users, 3 ops").
    void SetHeader(const QString& text);
    QString Header() const;
    int Count() const;
    const engine::ListItem& Item(int row) const;
    // The selected items, in the order they were selected.
    std::vector<engine::ListItem> SelectedItems() const;
    // Selects the rows whose nick (Name2) is one of nicks, in that order.
    void SelectNicks(const std::vector<std::u16string>& nicks);

signals:
    // A right click, at a global position, after the clicked row joined the selection.
    void MenuRequested(QPoint globalPosition);
    void NickActivated(const parlix::engine::ListItem& item);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    NamesListModel* m_model;
    QLabel* m_header;
};

}  // namespace parlix::pages
