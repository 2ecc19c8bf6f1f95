// The parts every page lays out the same way: its title and the form of its fields.
#pragma once

#include <QtCore/qnamespace.h>

class QFormLayout;
class QLabel;
class QString;
class QWidget;

namespace parlix::pages {

// A page or column heading: the text in bold at 1.6 times the page's letter size.
QLabel* PageTitle(const QString& text, QWidget* parent);

// A form of captioned fields: captions on the left, fields taking the rest of the width.
// captionAlignment is Qt::AlignVCenter for one-line fields, Qt::AlignTop when some span lines.
QFormLayout* FieldForm(Qt::AlignmentFlag captionAlignment);
// Lets every caption of form break into lines, so one long caption (and its longer translations)
// cannot take the width its fields need.
void WrapCaptions(QFormLayout* form);

}  // namespace parlix::pages
