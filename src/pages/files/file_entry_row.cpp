// Lays out one entry of the files page and fills it from its list entry.
#include "pages/files/file_entry_row.h"

#include "controls/plain_text.h"
#include "pages/files/model/file_size_text.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace parlix::pages {

namespace {

// Shows one file offer as a row that can be filled again and again. The constructor builds the
// widgets once, and Show then copies an entry into them and remembers its Ptr as the tag the
// button signals carry. The full name is kept apart from the label, because ElideName has to
// shorten it afresh whenever the entry or the row's width changes.
QString ToQt(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Names and addresses come from the network: shown as they are, never as markup.
QLabel* PlainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString SizeText(const engine::ListItem& entry)
{
    const QString size = ToQt(FileSizeText(static_cast<std::int64_t>(entry.File_Size())));
    // A pending offer has received nothing yet, so only its full size is given, such as "1.5 KB".
    // Once started it reads "812 bytes / 1.5 KB".
    if (entry.IsPending()) {
        return size;
    }
    return ToQt(FileSizeText(static_cast<std::int64_t>(entry.File_SizeCompleted()))) + QStringLiteral(" / ") + size;
}

constexpr int kProgressSteps = 1000;
constexpr int kProgressWidth = 180;

}  // namespace

FileEntryRow::FileEntryRow(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FileEntry"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    m_name = PlainLabel(this);
    QFont nameFont = m_name->font();
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    // The name takes what width is left and is shortened with "…" to fit.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_details = PlainLabel(this);
    // Keeps a long sender or address from widening the row. Unlike the name, this text is not
    // shortened but cut off at the label's edge.
    m_details->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_details->setForegroundRole(QPalette::PlaceholderText);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, kProgressSteps);
    m_progress->setFixedWidth(kProgressWidth);
    m_save = new QPushButton(ToQt(settings::txt(10)), this);
    m_state = PlainLabel(this);
    m_state->setAlignment(Qt::AlignCenter);
    m_cancel = new QPushButton(ToQt(settings::txt(5)), this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_name, 0, 0);
    layout->addWidget(m_details, 1, 0);
    layout->addWidget(m_progress, 0, 1, 2, 1, Qt::AlignVCenter);
    layout->addWidget(m_save, 0, 2, 2, 1, Qt::AlignVCenter);
    layout->addWidget(m_state, 0, 2, 2, 1, Qt::AlignVCenter);
    layout->addWidget(m_cancel, 0, 3, 2, 1, Qt::AlignVCenter);
    layout->setColumnStretch(0, 1);
    // The state caption and the button share their place, so the columns stay lined up.
    layout->setColumnMinimumWidth(2, std::max(m_save->sizeHint().width(), 110));

    // The tag is read at the click, not when connecting, so one connection serves whichever entry
    // Show put here last.
    connect(m_save, &QPushButton::clicked, this, [this] { emit SaveClicked(m_tag); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit CancelClicked(m_tag); });
}

void FileEntryRow::Show(const engine::ListItem& entry)
{
    m_tag = entry.Ptr;
    m_fullName = ToQt(entry.Name2);
    // Qt renders a tooltip that looks like rich text as markup, and the name comes from the
    // sender, so it passes through PlainToolTip first.
    m_name->setToolTip(controls::PlainToolTip(m_fullName));
    ElideName();
    const QString sender = ToQt(settings::FormatUiMessage(settings::UiMessage::FileSender, {entry.Name1}));
    m_details->setText(sender + QStringLiteral("  ·  ") + ToQt(entry.Name3) + QStringLiteral("  ·  ") + SizeText(entry));
    // QProgressBar ignores a value outside its range, so the fraction is clamped first: 0.4567
    // becomes step 457, and 1.2 becomes 1000.
    m_progress->setValue(static_cast<int>(std::lround(std::clamp(entry.ProgressValue(), 0.0, 1.0) * kProgressSteps)));
    // Button and caption lie in the same grid cell, so exactly one of them may be visible.
    m_save->setVisible(entry.IsPending());
    m_state->setVisible(!entry.IsPending());
    m_state->setText(ToQt(entry.Name4));
}

void FileEntryRow::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    ElideName();
}

void FileEntryRow::ElideName()
{
    // Starts from the full name, since the label's own text may already be shortened. Cutting the
    // middle keeps the beginning and the file extension readable, and the minimum of 40 leaves
    // some text while the label has little or no width.
    m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideMiddle, std::max(m_name->width(), 40)));
}

}  // namespace parlix::pages
