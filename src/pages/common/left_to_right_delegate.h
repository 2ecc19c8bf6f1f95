// Rows of a list that show names (nicks, channels, addresses) the way they are written.
#pragma once

#include <QStyledItemDelegate>

namespace parlix::pages {

// In a right-to-left view a row such as "@ada" takes the view's direction and reads "ada@";
// this delegate isolates the left-to-right part of each row's text (render/bidi_isolation.h)
// while the view is right-to-left. The model's text stays as it is.
class LeftToRightDelegate : public QStyledItemDelegate {
public:
    explicit LeftToRightDelegate(QWidget* view);

    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    QWidget* m_view;
};

}  // namespace parlix::pages
