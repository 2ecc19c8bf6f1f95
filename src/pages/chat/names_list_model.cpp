// The names pane's Qt list model over the page's nick-list items.
#include "pages/chat/names_list_model.h"

#include <QColor>

#include "controls/plain_text.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

void NamesListModel::SetItems(std::vector<engine::ListItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

std::u16string NamesListModel::AddressOf(const engine::ListItem& item)
{
    // Name3 is "nick!user@host" with the nick first, so what follows it is the address.
    const std::u16string_view full = item.Name3;
    const std::size_t bang = item.Name2.size();
    if (full.size() <= bang + 2 || full.ends_with(u'@')) return item.Name2;
    return std::u16string(full.substr(bang + 1));
}

std::u16string NamesListModel::TipOf(const engine::ListItem& item)
{
    std::u16string tip = AddressOf(item);
    if (!item.Account.empty()) tip += u'\n' + settings::FormatUiMessage(settings::UiMessage::NamesAccountTip, {item.Account});
    if (item.Bot) tip += u'\n' + settings::FormatUiMessage(settings::UiMessage::NamesBotTip);
    if (item.Name4.empty()) return tip;
    // The reason is the user's own words: a line of its own under the address.
    tip += u'\n';
    tip += item.Name5.empty() ? settings::FormatUiMessage(settings::UiMessage::NamesAwayNoReasonTip)
                              : settings::FormatUiMessage(settings::UiMessage::NamesAwayTip, {item.Name5});
    return tip;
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
        // user@host as the server sent it, never read as markup; the nick alone while unknown.
        return controls::PlainToolTip(QString::fromStdU16String(TipOf(item)));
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
