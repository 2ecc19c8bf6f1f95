// The bouncer's networks in a list with its buttons.
#include "pages/chat/bouncer_networks_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/chat/model/bouncer_networks_model.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

// Shows network rows in a list and turns the user's choices into signals; nothing here changes a
// network itself. Follow rebuilds the rows from a session, Chosen turns the current row into an
// index, and the Open and Remove handlers emit that index for the receiver to act on. An index
// therefore means a position in the rows of the latest Follow. ShowButtonStates derives the
// enabled buttons from the current row and the host text, so it has to run after either changes.
QString Caption(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

}  // namespace

BouncerNetworksDialog::BouncerNetworksDialog(QWidget* parent) : QDialog(parent)
{
    using settings::UiMessage;
    setObjectName(QStringLiteral("BouncerNetworksDialog"));
    setWindowTitle(Caption(UiMessage::BouncerNetworksTitle));
    m_list = new QListWidget(this);
    m_list->setAccessibleName(Caption(UiMessage::BouncerNetworksTitle));
    m_open = new QPushButton(Caption(UiMessage::BouncerNetworkOpen), this);
    m_remove = new QPushButton(Caption(UiMessage::BouncerNetworkRemove), this);
    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(Caption(UiMessage::BouncerNetworkNameHint));
    m_name->setAccessibleName(Caption(UiMessage::BouncerNetworkNameHint));
    m_host = new QLineEdit(this);
    m_host->setPlaceholderText(Caption(UiMessage::BouncerNetworkHostHint));
    m_host->setAccessibleName(Caption(UiMessage::BouncerNetworkHostHint));
    m_add = new QPushButton(Caption(UiMessage::BouncerNetworkAdd), this);

    auto* chosen = new QHBoxLayout;
    chosen->addStretch(1);
    chosen->addWidget(m_open);
    chosen->addWidget(m_remove);
    auto* adding = new QHBoxLayout;
    adding->addWidget(m_name, 1);
    adding->addWidget(m_host, 1);
    adding->addWidget(m_add);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(chosen);
    layout->addLayout(adding);
    resize(520, 360);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowButtonStates(); });
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (const auto row = Chosen()) emit OpenRequested(*row);
    });
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (const auto row = Chosen()) emit OpenRequested(*row);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (const auto row = Chosen()) emit RemoveRequested(*row);
    });
    connect(m_host, &QLineEdit::textChanged, this, [this] { ShowButtonStates(); });
    connect(m_add, &QPushButton::clicked, this, [this] {
        // The texts go out before the fields are cleared. Clearing the host also fires
        // textChanged, which disables Add again until a new host is typed.
        emit AddRequested(m_name->text(), m_host->text());
        m_name->clear();
        m_host->clear();
    });
    // The connections above report later changes only, so the starting state is set here: no row
    // and no host leave all three buttons disabled.
    ShowButtonStates();
}

void BouncerNetworksDialog::Follow(const engine::SERVER& session)
{
    // Read before clear(), which leaves no current row. The choice is kept by position, not by
    // name: row 2 is chosen again if the new list has at least three rows.
    const int row = m_list->currentRow();
    m_list->clear();
    for (const std::u16string& text : BouncerNetworkRows(session)) m_list->addItem(QString::fromStdU16String(text));
    if (row >= 0 && row < m_list->count()) m_list->setCurrentRow(row);
    ShowButtonStates();
}

std::optional<std::size_t> BouncerNetworksDialog::Chosen() const
{
    const int row = m_list->currentRow();
    // Qt gives -1 for no current row; cast to std::size_t it would become a huge index.
    if (row < 0) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void BouncerNetworksDialog::ShowButtonStates()
{
    const bool chosen = Chosen().has_value();
    m_open->setEnabled(chosen);
    m_remove->setEnabled(chosen);
    // A host of spaces alone counts as empty. The name is not checked, so a network can be added
    // without one.
    m_add->setEnabled(!m_host->text().trimmed().isEmpty());
}

}  // namespace parlix::pages
