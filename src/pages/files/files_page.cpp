// Lays out the files page and keeps its entries in step with the view-model.
#include "pages/files/files_page.h"

#include "pages/common/page_layout.h"
#include "pages/files/file_entry_delegate.h"
#include "pages/files/files_list_model.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlix::pages {

namespace {

// How often a running transfer is shown anew: often enough to see it move, rarely enough to cost
// nothing next to the transfer itself.
constexpr int kPulseMilliseconds = 250;

QString Message(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

}  // namespace

FilesPage::FilesPage(engine::UiServices& services, engine::UiDispatcher& dispatcher, QWidget* parent)
    : QWidget(parent), m_model(services, dispatcher)
{
    setObjectName(QStringLiteral("FilesPage"));
    m_entries = new FilesListModel(this);
    m_delegate = new FileEntryDelegate(this);
    m_list = new QListView(this);
    m_list->setModel(m_entries);
    m_list->setItemDelegate(m_delegate);
    m_list->setAccessibleName(QString::fromStdU16String(settings::txt(63)));
    // Every entry has the same height: the view lays out a thousand without asking each one.
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(4);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    // The list sits on the page's own colour, like the other pages' forms.
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    m_list->setBackgroundRole(QPalette::Window);
    m_list->installEventFilter(this);

    m_empty = new QLabel(Message(settings::UiMessage::NoFileOffers), this);
    m_empty->setWordWrap(true);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_clear = new QPushButton(Message(settings::UiMessage::FileClearEnded), this);

    auto* heading = new QHBoxLayout;
    heading->addWidget(PageTitle(QString::fromStdU16String(settings::txt(63)), this), 1);
    heading->addWidget(m_clear, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addLayout(heading);
    layout->addWidget(m_empty);
    layout->addWidget(m_list, 1);

    // Queued: a handler may remove the entry whose button is still reporting its click.
    connect(m_delegate, &FileEntryDelegate::SaveClicked, this, [this](std::uint64_t tag) { m_model.Accept(tag); },
            Qt::QueuedConnection);
    connect(m_delegate, &FileEntryDelegate::CancelClicked, this, [this](std::uint64_t tag) { m_model.Cancel(tag); },
            Qt::QueuedConnection);
    connect(m_delegate, &FileEntryDelegate::OpenClicked, this, [this](std::uint64_t tag) { m_model.Open(tag); },
            Qt::QueuedConnection);
    connect(m_delegate, &FileEntryDelegate::RevealClicked, this,
            [this](std::uint64_t tag) { m_model.ShowInFolder(tag); }, Qt::QueuedConnection);
    connect(m_clear, &QPushButton::clicked, this, [this] { m_model.ClearEnded(); });
    m_pulse.setInterval(kPulseMilliseconds);
    connect(&m_pulse, &QTimer::timeout, this, [this] { ApplyUpdate(); });
    m_model.SetPropertyChanged([this](std::string_view property) { Show(property); });
    m_model.SetAskExistingFile([this](const std::u16string& title, const std::u16string& text) {
        return AskExistingFile(title, text);
    });
    ApplyUpdate();
}

// Resume is the default: it is what a user who picks the same name again most often wants, and
// it never loses a byte. Closing the box cancels.
ExistingFileChoice FilesPage::AskExistingFile(const std::u16string& title, const std::u16string& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdU16String(title), QString::fromStdU16String(text),
                    QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("ExistingFileQuestion"));
    QPushButton* resume = box.addButton(Message(settings::UiMessage::FileResumeButton), QMessageBox::AcceptRole);
    QPushButton* overwrite = box.addButton(Message(settings::UiMessage::FileOverwriteButton), QMessageBox::DestructiveRole);
    QPushButton* rename = box.addButton(Message(settings::UiMessage::FileRenameButton), QMessageBox::ActionRole);
    box.setDefaultButton(resume);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == resume) {
        return ExistingFileChoice::Resume;
    }
    if (box.clickedButton() == overwrite) {
        return ExistingFileChoice::Overwrite;
    }
    if (box.clickedButton() == rename) {
        return ExistingFileChoice::Rename;
    }
    return ExistingFileChoice::Cancel;
}

void FilesPage::Show(std::string_view property)
{
    if (property.empty() || property == "TheFiles") {
        ScheduleUpdate();
    }
}

// A burst of offers asks for many refreshes in one turn of the event loop; they become one.
void FilesPage::ScheduleUpdate()
{
    if (m_updateQueued) {
        return;
    }
    m_updateQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_updateQueued = false;
        ApplyUpdate();
    }, Qt::QueuedConnection);
}

void FilesPage::ApplyUpdate()
{
    m_entries->Apply(m_model.Update());
    m_empty->setVisible(m_entries->rowCount() == 0);
    m_clear->setEnabled(m_model.AnyEnded());
    if (m_model.AnyRunning()) {
        m_pulse.start();
    } else {
        m_pulse.stop();
    }
}

// part: a FileEntryDelegate::Part; empty when the entry does not show that button now.
QRect FilesPage::ButtonRect(int row, int part) const
{
    using Part = FileEntryDelegate::Part;
    const auto which = static_cast<Part>(part);
    const QModelIndex index = m_entries->index(row);
    QStyleOptionViewItem option;
    option.rect = m_list->visualRect(index);
    if (!index.isValid() || option.rect.isEmpty()) {
        return {};
    }
    const bool pending = index.data(FilesListModel::PendingRole).toBool();
    const bool openable = index.data(FilesListModel::OpenableRole).toBool();
    const bool shown = which == Part::Save ? pending : which == Part::Cancel ? !openable : openable;
    if (!shown) {
        return {};
    }
    option.widget = m_list;
    option.font = m_list->font();
    option.fontMetrics = m_list->fontMetrics();
    option.direction = m_list->layoutDirection();
    option.palette = m_list->palette();
    return m_delegate->PartRect(option, which);
}

QRect FilesPage::SaveButtonRect(int row) const
{
    return ButtonRect(row, static_cast<int>(FileEntryDelegate::Part::Save));
}

QRect FilesPage::CancelButtonRect(int row) const
{
    return ButtonRect(row, static_cast<int>(FileEntryDelegate::Part::Cancel));
}

QRect FilesPage::OpenButtonRect(int row) const
{
    return ButtonRect(row, static_cast<int>(FileEntryDelegate::Part::Open));
}

QRect FilesPage::RevealButtonRect(int row) const
{
    return ButtonRect(row, static_cast<int>(FileEntryDelegate::Part::Reveal));
}

std::uint64_t FilesPage::CurrentTag() const
{
    return m_list->currentIndex().data(FilesListModel::TagRole).toULongLong();
}

// The keyboard reaches the buttons of the chosen entry: Enter saves (or opens a received file),
// Delete cancels (or removes the entry).
bool FilesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress && m_list->currentIndex().isValid()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && m_list->currentIndex().data(FilesListModel::PendingRole).toBool()) {
            m_model.Accept(CurrentTag());
            return true;
        }
        if (enter && m_list->currentIndex().data(FilesListModel::OpenableRole).toBool()) {
            m_model.Open(CurrentTag());
            return true;
        }
        if (key == Qt::Key_Delete) {
            m_model.Cancel(CurrentTag());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace parlix::pages
