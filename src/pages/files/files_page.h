// The files page widget: one entry per file offer, with its progress and its buttons.
#pragma once

#include "pages/files/model/files_page_model.h"

#include <QTimer>
#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace parlix::pages {

class FileEntryRow;

// Shows FilesPageModel. While a transfer runs it reads the list again a few times a second, so
// states, byte counts and progress move; it stops once every transfer has ended.
class FilesPage : public QWidget {
    Q_OBJECT

public:
    FilesPage(engine::UiServices& services, engine::UiDispatcher& dispatcher, QWidget* parent = nullptr);

    FilesPageModel& Model() { return m_model; }
    // The entries' rows in list order.
    const std::vector<FileEntryRow*>& Rows() const { return m_rows; }
    // Shown while nobody has offered a file.
    QLabel* EmptyNote() const { return m_empty; }
    // True while the page reads the list again and again for running transfers.
    bool Following() const { return m_pulse.isActive(); }

private:
    void Show(std::string_view property);
    void ShowEntries(const std::vector<engine::ListItem>& entries);

    FilesPageModel m_model;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_empty = nullptr;
    std::vector<FileEntryRow*> m_rows;
    QTimer m_pulse;
};

}  // namespace parlix::pages
