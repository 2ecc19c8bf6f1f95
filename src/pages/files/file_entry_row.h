// One entry of the files page: the offered file, who offered it, its progress and its buttons.
#pragma once

#include "engine/model/list_item.h"

#include <QFrame>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace parlix::pages {

// Shows one entry of FilesPageModel::TheFiles. The buttons carry the entry's Ptr as their tag;
// the page runs their handlers.
class FileEntryRow : public QFrame {
    Q_OBJECT

public:
    explicit FileEntryRow(QWidget* parent = nullptr);

    // Shows entry; the row keeps its widgets, so a refresh does not flicker.
    void Show(const engine::ListItem& entry);
    std::uint64_t Tag() const { return m_tag; }

    QLabel* NameLabel() const { return m_name; }
    QLabel* DetailsLabel() const { return m_details; }
    QProgressBar* Progress() const { return m_progress; }
    // "Save as...", shown while the offer waits to be accepted.
    QPushButton* SaveButton() const { return m_save; }
    // The transfer's state, shown instead of "Save as..." once it was started.
    QLabel* StateLabel() const { return m_state; }
    QPushButton* CancelButton() const { return m_cancel; }

signals:
    void SaveClicked(std::uint64_t tag);
    void CancelClicked(std::uint64_t tag);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ElideName();

    std::uint64_t m_tag = 0;
    QString m_fullName;
    QLabel* m_name = nullptr;
    QLabel* m_details = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace parlix::pages
