// Two-line painting of server entries with the selection and hover backgrounds of the style.
#include "pages/servers/server_item_delegate.h"

#include <QApplication>
#include <QPainter>

namespace parlix::pages {

namespace {

// Paints a list entry in two steps: the widget's style draws the background without any text, then
// the name and the addresses are drawn over it in two fonts. Painting and size calculation use the
// same fonts, padding and gap, so a change to one of them has to keep the two in agreement.
constexpr int kPadding = 8;
constexpr int kLineGap = 2;

QFont NameFont(const QFont& base)
{
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont AddressFont(const QFont& base)
{
    QFont font = base;
    // A base font of 10 points gives 9 points.
    font.setPointSizeF(base.pointSizeF() * 0.9);
    return font;
}

}  // namespace

void ServerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With its text emptied, the style draws only the item's background and state; otherwise the
    // name would appear twice.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& colours = option.palette;
    QColor nameColour = colours.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor addressColour = nameColour;
    // Taken from the name's colour and made partly transparent, so it looks quieter on the normal
    // and on the selected background alike.
    addressColour.setAlphaF(0.7);

    const QRect area = option.rect.adjusted(kPadding + 2, kPadding, -kPadding, -kPadding);
    const QFont nameFont = NameFont(option.font);
    const QFont addressFont = AddressFont(option.font);
    const int nameHeight = QFontMetrics(nameFont).height();

    painter->save();
    painter->setFont(nameFont);
    painter->setPen(nameColour);
    // A name too wide for the row ends in an ellipsis instead of running past the padding.
    const QString name = QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
    painter->drawText(QRect(area.left(), area.top(), area.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->setFont(addressFont);
    painter->setPen(addressColour);
    const QString address = QFontMetrics(addressFont).elidedText(index.data(AddressRole).toString(), Qt::ElideRight, area.width());
    painter->drawText(QRect(area.left(), area.top() + nameHeight + kLineGap, area.width(), QFontMetrics(addressFont).height()),
                      Qt::AlignLeft | Qt::AlignVCenter, address);
    painter->restore();
}

QSize ServerItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // With a name line of 18 pixels and an address line of 15 this is 18 + 2 + 15 + 16 = 51, which
    // matches the rows laid out in paint.
    const int height = QFontMetrics(NameFont(option.font)).height() + kLineGap +
                       QFontMetrics(AddressFont(option.font)).height() + 2 * kPadding;
    return {160, height};
}

}  // namespace parlix::pages
