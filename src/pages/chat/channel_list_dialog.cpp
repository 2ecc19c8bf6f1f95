// The channel list window: a table over the session's LIST replies.
#include "pages/chat/channel_list_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <span>

#include "engine/session/server.h"
#include "pages/chat/throttled_refresh.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::pages {
namespace {

// Fills a table with a session's channel list while it arrives and emits the channel the user
// wants to join. Follow hands only the new entries to the model and requests a throttled refresh;
// Refresh then has ChannelListTable reload, updates the count and selects the chosen channel
// again. Changes to the filter fields go to the model and refresh at once. Dialog and table share
// one ChannelListModel, and row numbers are positions in its shown order, so they hold only until
// the next reload.
constexpr int kChannelListText = 58;
// A long list arrives in thousands of reads; the table is sorted again at most this often.
constexpr int kRefreshMs = 250;
// Channel, users, topic: data(), kCaptions and kColumnsInOrder all rely on this order and must
// change together.
constexpr int kColumns = 3;

QString Caption(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

// The size is passed along, so a NUL inside the text does not end it.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int ChannelListTable::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of a cell by passing it as parent; a flat table has none.
    return parent.isValid() ? 0 : static_cast<int>(m_model.ShownCount());
}

int ChannelListTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ChannelListTable::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, so validity is tested before the cast to an unsigned row.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_model.ShownCount()) return {};
    const ChannelListRow& row = m_model.Shown(static_cast<std::size_t>(index.row()));
    if (role == Qt::TextAlignmentRole && index.column() == 1) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
    case 0:
        return FromUtf8(row.channel);
    case 1:
        // The count stays a number for display and has no tooltip; channel and topic repeat their
        // text as one, which helps where the column cuts it off.
        return role == Qt::DisplayRole ? QVariant(row.users) : QVariant();
    default:
        return FromUtf8(row.topic);
    }
}

QVariant ChannelListTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    using settings::UiMessage;
    static constexpr UiMessage kCaptions[kColumns] = {UiMessage::ChannelListChannelColumn, UiMessage::ChannelListUsersColumn,
                                                      UiMessage::ChannelListTopicColumn};
    return section >= 0 && section < kColumns ? Caption(kCaptions[section]) : QVariant();
}

void ChannelListTable::sort(int column, Qt::SortOrder order)
{
    static constexpr ChannelListModel::Column kColumnsInOrder[kColumns] = {
        ChannelListModel::Column::Channel, ChannelListModel::Column::Users, ChannelListModel::Column::Topic};
    // Qt uses column -1 for "not sorted"; the present order is then kept.
    if (column < 0 || column >= kColumns) return;
    m_model.SortBy(kColumnsInOrder[column], order == Qt::AscendingOrder);
    Reload();
}

void ChannelListTable::Reload()
{
    // The reset has to enclose Update(), so that the view drops its old indexes before the rows
    // move. It also clears the view's selection, which is why Refresh remembers the chosen channel
    // by name.
    beginResetModel();
    m_model.Update();
    endResetModel();
}

ChannelListDialog::ChannelListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChannelListDialog"));
    setWindowTitle(QString::fromStdU16String(settings::txt(kChannelListText)));
    m_tableModel = new ChannelListTable(m_model, this);
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(Caption(settings::UiMessage::ChannelListFilterPlaceholder));
    m_filter->setClearButtonEnabled(true);
    m_minimumUsers = new QSpinBox(this);
    m_minimumUsers->setRange(0, 1000000);
    m_minimumUsers->setPrefix(Caption(settings::UiMessage::ChannelListMinimumUsers) + u' ');
    // Neither field has a label: screen readers take the words they show as their names.
    m_filter->setAccessibleName(m_filter->placeholderText());
    m_minimumUsers->setAccessibleName(Caption(settings::UiMessage::ChannelListMinimumUsers));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("ChannelListCount"));
    m_table = new QTableView(this);
    m_table->setModel(m_tableModel);
    m_table->setAccessibleName(windowTitle());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Rows of one height: a table of 100,000 channels lays out only what it shows.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->resizeSection(0, 200);
    m_table->horizontalHeader()->resizeSection(1, 70);
    m_table->setSortingEnabled(true);
    // Most users first. This reaches ChannelListTable::sort at once, while the table is still
    // empty, and sets the header's arrow to match.
    m_table->sortByColumn(1, Qt::DescendingOrder);
    m_join = new QPushButton(Caption(settings::UiMessage::JoinChannelCaption), this);

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_filter, 1);
    filters->addWidget(m_minimumUsers);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_count, 1);
    bottom->addWidget(m_join);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    resize(720, 520);

    // Only arriving entries go through the throttle. The two filter handlers below call Refresh
    // directly, so typing shows its result without the delay.
    m_refresh = std::make_unique<ThrottledRefresh>(this, kRefreshMs, [this] { Refresh(); });
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.SetFilter(text.toStdString());
        Refresh();
    });
    connect(m_minimumUsers, &QSpinBox::valueChanged, this, [this](int users) {
        m_model.SetMinimumUsers(users);
        Refresh();
    });
    connect(m_table, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { JoinRow(index.row()); });
    connect(m_join, &QPushButton::clicked, this, [this] {
        // Join stays enabled without a selection and then does nothing. Single selection means
        // there is at most one row here.
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        if (!rows.isEmpty()) JoinRow(rows.first().row());
    });
    Refresh();
}

// Defined here because the header only declares ThrottledRefresh, and unique_ptr needs the
// complete type to delete it.
ChannelListDialog::~ChannelListDialog() = default;

void ChannelListDialog::Follow(const engine::SERVER& session)
{
    const std::vector<engine::ChannelListEntry>& list = session.channelList;
    // A new round number means a new list; a list shorter than what was taken must also have
    // started over. With 500 entries taken and 20 now present, all 20 are read from the beginning.
    // This also keeps m_taken within the list for the subspan below.
    if (session.channelListRound != m_round || list.size() < m_taken) {
        m_round = session.channelListRound;
        m_taken = 0;
        m_model.Clear();
        Open();
    }
    if (list.size() == m_taken) return;
    // Only the tail is new: with 500 taken and 620 in the list, the last 120 are appended. The
    // table shows them at the next refresh, not here.
    m_model.Append(std::span(list).subspan(m_taken));
    m_taken = list.size();
    m_refresh->Request();
}

void ChannelListDialog::Open()
{
    Refresh();
    show();
    raise();
    m_filter->setFocus();
}

void ChannelListDialog::Flush()
{
    m_refresh->Flush();
}

void ChannelListDialog::Refresh()
{
    // The channel's name is copied before the reload, because its row number means nothing
    // afterwards: a channel at row 4 may come back at row 9 once busier ones have arrived.
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    const std::string chosen =
        selected.isEmpty() ? std::string() : m_model.Shown(static_cast<std::size_t>(selected.first().row())).channel;
    m_tableModel->Reload();
    m_count->setText(QString::fromStdU16String(m_model.CountText()));
    // The chosen channel stays chosen while the list fills and sorts around it.
    if (chosen.empty()) return;
    // A linear search for the exact name, ending at the first match. A channel that the filter now
    // hides is not found, and nothing is selected.
    for (std::size_t row = 0; row < m_model.ShownCount(); ++row) {
        if (m_model.Shown(row).channel == chosen) {
            m_table->selectRow(static_cast<int>(row));
            break;
        }
    }
}

void ChannelListDialog::JoinRow(int row)
{
    // Activation and the Join button both end here; a row outside the shown rows is ignored rather
    // than looked up.
    if (row < 0 || static_cast<std::size_t>(row) >= m_model.ShownCount()) return;
    emit JoinRequested(FromUtf8(m_model.Shown(static_cast<std::size_t>(row)).channel));
}

}  // namespace parlix::pages
