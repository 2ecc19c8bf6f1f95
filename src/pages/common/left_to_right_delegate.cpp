// Rows of a list that show names the way they are written.
#include "pages/common/left_to_right_delegate.h"

#include "render/bidi_isolation.h"

namespace parlix::pages {

LeftToRightDelegate::LeftToRightDelegate(QWidget* view) : QStyledItemDelegate(view), m_view(view)
{
}

QString LeftToRightDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    const QString text = QStyledItemDelegate::displayText(value, locale);
    if (m_view->layoutDirection() != Qt::RightToLeft) return text;
    return QString::fromStdU16String(render::IsolateForRightToLeft(text.toStdU16String()));
}

}  // namespace parlix::pages
