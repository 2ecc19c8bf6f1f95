// The names pane's Qt list model over the page's nick-list items.
#include "pages/chat/names_list_model.h"

#include <QColor>

#include "controls/plain_text.h"

namespace parlix::pages {

void NamesListModel::SetItems(std::vector<engine::ListItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int NamesListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant NamesListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const engine::ListItem& item = m_items[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdU16String(item.Name1);
    case Qt::ToolTipRole:
        // nick!user@host as the server sent it, never read as markup.
        return controls::PlainToolTip(QString::fromStdU16String(item.Name3));
    case kNickRole:
        return QString::fromStdU16String(item.Name2);
    case Qt::ForegroundRole: {
        const engine::ItemColor colour = item.ColorX();
        return QColor(colour.r, colour.g, colour.b, colour.a);
    }
    default:
        return {};
    }
}

}  // namespace parlix::pages
