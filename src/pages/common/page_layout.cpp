// Builds the title and the field form shared by the pages.
#include "pages/common/page_layout.h"

#include <QFormLayout>
#include <QLabel>

namespace parlix::pages {

// Builds the heading label and the field form that pages share, and lets a form's captions wrap;
// WrapCaptions visits only the rows present when it is called, so it belongs after the rows are
// added.
QLabel* PageTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    return title;
}

QFormLayout* FieldForm(Qt::AlignmentFlag captionAlignment)
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | captionAlignment);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    return form;
}

void WrapCaptions(QFormLayout* form)
{
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
        // A row may have no label item, or one that holds no QLabel; both are passed over.
        if (auto* caption = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) caption->setWordWrap(true);
    }
}

}  // namespace parlix::pages
