// Draws a server list entry in two lines: its name, and its addresses in a quieter colour.
#pragma once

#include <QStyledItemDelegate>

namespace parlix::pages {

// The item's display text is the name; the addresses come from the AddressRole.
class ServerItemDelegate : public QStyledItemDelegate {
public:
    static constexpr int AddressRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace parlix::pages
