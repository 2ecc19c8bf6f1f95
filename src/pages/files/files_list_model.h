// FilesListModel: the files page's entries as a Qt item model, changed row by row.
#pragma once

#include "pages/files/model/files_page_model.h"

#include <QAbstractListModel>

#include <vector>

namespace parlix::pages {

// Holds the rows FilesPageModel::Update described and applies each of its steps as one insert,
// removal or data change, so a view lays out and paints only what changed.
class FilesListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // Qt::DisplayRole: the file name as shown (direction controls escaped).
        TagRole = Qt::UserRole + 1,  // quint64, the record's identity
        DetailsRole,    // QString: "From bob  ·  39 KB  ·  127.0.0.1:995 (loopback: this computer)"
        ProgressRole,   // int, 0 to kProgressSteps
        PendingRole,    // bool: "Save as..." is offered (no transfer was started)
        StateRole,      // QString: the transfer's state caption
        NoteRole,       // QString: how the transfer ended, when there is something to say
        SpeedRole,      // QString: "1.5 MB/s" once bytes moved
        TimeLeftRole,   // QString: "42 s left" while it runs
        OpenableRole,   // bool: a file received whole, "Open" and "Show in folder" in place of "Cancel"
    };
    static constexpr int kProgressSteps = 1000;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Applies the steps in order.
    void Apply(std::vector<RowsStep> steps);

private:
    std::vector<FileRow> m_rows;
};

}  // namespace parlix::pages
