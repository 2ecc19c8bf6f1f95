// The names pane's Qt list model over the page's nick-list items.
#pragma once

#include <QAbstractListModel>

#include <string>
#include <vector>

#include "engine/model/list_item.h"

namespace parlix::pages {

// Shows Name1 (prefixes and nick) in the item's colour, with the member's user@host as the tip
// (and the away reason below it for an away member).
// The items are replaced as a whole, as the page rebuilds the list on every change.
class NamesListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The nick alone (Name2), for keeping the selection across rebuilds.
    static constexpr int kNickRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void SetItems(std::vector<engine::ListItem> items);
    const engine::ListItem& Item(int row) const { return m_items.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "user@host" of an item, or its nick while the server has not told the address.
    static std::u16string AddressOf(const engine::ListItem& item);
    // The row's tooltip: the address, and for an away member a line with the reason.
    static std::u16string TipOf(const engine::ListItem& item);

private:
    std::vector<engine::ListItem> m_items;
};

}  // namespace parlix::pages
