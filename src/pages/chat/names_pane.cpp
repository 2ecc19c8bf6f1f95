// The names pane: the shown channel's members, several selectable, with a menu and double-click.
#include "pages/chat/names_pane.h"

#include <QContextMenuEvent>

#include <string_view>
#include <unordered_map>

#include "pages/chat/names_list_model.h"
#include "pages/common/left_to_right_delegate.h"

namespace parlix::pages {

NamesPane::NamesPane(QWidget* parent)
    : QListView(parent), m_model(new NamesListModel(this)), m_header(new QLabel(this))
{
    // The header sits in the frame above the rows, so it never scrolls away and shares the
    // pane's width and visibility.
    m_header->setObjectName(QStringLiteral("NamesHeader"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setContentsMargins(4, 2, 4, 2);
    setViewportMargins(0, m_header->sizeHint().height(), 0, 0);
    setObjectName(QStringLiteral("NamesList"));
    setModel(m_model);
    setItemDelegate(new LeftToRightDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row has the same height, so a list of a thousand nicks lays out at once.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit NickActivated(m_model->Item(index.row()));
    });
}

void NamesPane::SetItems(std::vector<engine::ListItem> items)
{
    std::vector<std::u16string> selected;
    for (const auto& item : SelectedItems()) selected.push_back(item.Name2);
    const int top = indexAt(QPoint(0, 0)).row();
    m_model->SetItems(std::move(items));
    if (!selected.empty()) SelectNicks(selected);
    // A rebuild keeps the scroll position, so a busy channel does not jump under the pointer.
    if (top > 0 && top < Count()) scrollTo(m_model->index(top), QAbstractItemView::PositionAtTop);
}

void NamesPane::SetHeader(const QString& text)
{
    m_header->setText(text);
}

QString NamesPane::Header() const
{
    return m_header->text();
}

void NamesPane::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    const QRect inside = contentsRect();
    m_header->setGeometry(inside.left(), inside.top(), inside.width(), viewportMargins().top());
}

int NamesPane::Count() const
{
    return m_model->rowCount();
}

const engine::ListItem& NamesPane::Item(int row) const
{
    return m_model->Item(row);
}

std::vector<engine::ListItem> NamesPane::SelectedItems() const
{
    std::vector<engine::ListItem> items;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) items.push_back(m_model->Item(index.row()));
    return items;
}

void NamesPane::SelectNicks(const std::vector<std::u16string>& nicks)
{
    std::unordered_map<std::u16string_view, int> rows;
    rows.reserve(static_cast<std::size_t>(Count()));
    for (int row = 0; row < Count(); ++row) rows.emplace(m_model->Item(row).Name2, row);
    QItemSelection wanted;
    for (const auto& nick : nicks) {
        const auto found = rows.find(nick);
        if (found == rows.end()) continue;
        const QModelIndex index = m_model->index(found->second);
        wanted.select(index, index);
    }
    selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
}

void NamesPane::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on a row that is not selected acts on that row alone, as lists usually do.
    const QModelIndex clicked = indexAt(event->pos());
    if (clicked.isValid() && !selectionModel()->isSelected(clicked)) {
        selectionModel()->select(clicked, QItemSelectionModel::ClearAndSelect);
        selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
    }
    emit MenuRequested(event->globalPos());
    event->accept();
}

}  // namespace parlix::pages
