// Lays out the files page and binds its entries to the view-model.
#include "pages/files/files_page.h"

#include "pages/common/page_layout.h"
#include "pages/files/file_entry_row.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace parlix::pages {

namespace {

// How often a running transfer is shown anew: often enough to see it move, rarely enough to cost
// nothing next to the transfer itself.
constexpr int kPulseMilliseconds = 250;

bool SameRecords(const std::vector<FileEntryRow*>& rows, const std::vector<engine::ListItem>& entries)
{
    return std::ranges::equal(rows, entries, [](const FileEntryRow* row, const engine::ListItem& entry) {
        return row->Tag() == entry.Ptr;
    });
}

}  // namespace

FilesPage::FilesPage(engine::UiServices& services, engine::UiDispatcher& dispatcher, QWidget* parent)
    : QWidget(parent), m_model(services, dispatcher)
{
    setObjectName(QStringLiteral("FilesPage"));
    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    m_rowsLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list sits on the page's own colour, like the other pages' forms.
    scroll->setBackgroundRole(QPalette::Window);
    scroll->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);

    m_empty = new QLabel(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::NoFileOffers)), this);
    m_empty->setWordWrap(true);
    m_empty->setForegroundRole(QPalette::PlaceholderText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(PageTitle(QString::fromStdU16String(settings::txt(63)), this));
    layout->addWidget(m_empty);
    layout->addWidget(scroll, 1);

    m_pulse.setInterval(kPulseMilliseconds);
    connect(&m_pulse, &QTimer::timeout, this, [this] { m_model.Refresh(); });
    m_model.SetPropertyChanged([this](std::string_view property) { Show(property); });
    m_model.Refresh();
}

void FilesPage::Show(std::string_view property)
{
    if (!property.empty() && property != "TheFiles") {
        return;
    }
    ShowEntries(m_model.TheFiles());
    if (m_model.AnyRunning()) {
        m_pulse.start();
    } else {
        m_pulse.stop();
    }
}

void FilesPage::ShowEntries(const std::vector<engine::ListItem>& entries)
{
    // A refresh of the same records fills the rows in place; any other change builds them anew.
    if (!SameRecords(m_rows, entries)) {
        for (FileEntryRow* row : m_rows) {
            m_rowsLayout->removeWidget(row);
            row->hide();
            // Its own button may be the one whose click led here.
            row->deleteLater();
        }
        m_rows.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto* row = new FileEntryRow;
            m_rowsLayout->insertWidget(static_cast<int>(i), row);
            // Queued: the handlers may rebuild the rows, and a button must not go while it is
            // still reporting its click.
            connect(row, &FileEntryRow::SaveClicked, this, [this](std::uint64_t tag) { m_model.Accept(tag); }, Qt::QueuedConnection);
            connect(row, &FileEntryRow::CancelClicked, this, [this](std::uint64_t tag) { m_model.Cancel(tag); }, Qt::QueuedConnection);
            m_rows.push_back(row);
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        m_rows[i]->Show(entries[i]);
    }
    m_empty->setVisible(entries.empty());
}

}  // namespace parlix::pages
