// The channel list window: the server's LIST replies in a table that sorts, filters and joins.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

#include "pages/chat/model/channel_list_model.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {

class ThrottledRefresh;

// The table's rows are the model's shown order; a click on a header sorts by that column.
class ChannelListTable : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ChannelListTable(ChannelListModel& model, QObject* parent = nullptr) : QAbstractTableModel(parent), m_model(model) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;
    // Filters and sorts again and shows the result.
    void Reload();

private:
    ChannelListModel& m_model;
};

// Not modal: the chat goes on while the list arrives. The page hands it the session's list after
// every read that changed it (Follow); a new list (the server's 321) starts the table afresh and
// shows the window. Enter, a double click or Join joins the chosen channel.
class ChannelListDialog : public QDialog {
    Q_OBJECT

public:
    explicit ChannelListDialog(QWidget* parent = nullptr);
    ~ChannelListDialog() override;

    // Takes what the session's list holds that the table does not have yet.
    void Follow(const engine::SERVER& session);
    // Shows the table now (a list was asked for), refreshing what it shows at once.
    void Open();
    // Applies pending entries to the table at once (tests, and before a screenshot).
    void Flush();

    ChannelListModel& Model() { return m_model; }
    QTableView* Table() const { return m_table; }
    QLineEdit* FilterBox() const { return m_filter; }
    QSpinBox* MinimumUsersBox() const { return m_minimumUsers; }
    QLabel* CountLabel() const { return m_count; }
    QPushButton* JoinButton() const { return m_join; }

signals:
    // The user chose a channel (its name as the server listed it).
    void JoinRequested(const QString& channel);

private:
    void Refresh();
    void JoinRow(int row);

    ChannelListModel m_model;
    ChannelListTable* m_tableModel = nullptr;
    std::unique_ptr<ThrottledRefresh> m_refresh;
    std::uint64_t m_round = 0;
    std::size_t m_taken = 0;  // entries of the session's list already in the table
    QLineEdit* m_filter = nullptr;
    QSpinBox* m_minimumUsers = nullptr;
    QLabel* m_count = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_join = nullptr;
};

}  // namespace parlix::pages
