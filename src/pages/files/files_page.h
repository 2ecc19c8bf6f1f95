// The files page widget: one entry per file offer, with its progress and its buttons.
#pragma once

#include "pages/files/model/files_page_model.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>

class QLabel;
class QListView;
class QPushButton;

namespace parlix::pages {

class FileEntryDelegate;
class FilesListModel;

// Shows FilesPageModel. Changes of the list reach the entries as row inserts, removals and data
// changes, at most once per turn of the event loop however many offers came. While a transfer
// runs it reads the list again a few times a second, so states, byte counts and progress move;
// it stops once every transfer has ended.
class FilesPage : public QWidget {
    Q_OBJECT

public:
    FilesPage(engine::UiServices& services, engine::UiDispatcher& dispatcher, QWidget* parent = nullptr);

    FilesPageModel& Model() { return m_model; }
    // The entries, in list order, and the view that paints them.
    FilesListModel* Entries() const { return m_entries; }
    QListView* List() const { return m_list; }
    // Shown while nobody has offered a file.
    QLabel* EmptyNote() const { return m_empty; }
    // "Clear finished/failed": enabled while some transfer has ended.
    QPushButton* ClearButton() const { return m_clear; }
    // True while the page reads the list again and again for running transfers.
    bool Following() const { return m_pulse.isActive(); }
    // Where the buttons of entry row are, in the coordinates of the list's viewport (empty when
    // the row is out of sight or, for "Save as...", a transfer was started).
    QRect SaveButtonRect(int row) const;
    QRect CancelButtonRect(int row) const;
    // "Open" and "Show in folder" of a file received whole (empty for every other entry).
    QRect OpenButtonRect(int row) const;
    QRect RevealButtonRect(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ExistingFileChoice AskExistingFile(const std::u16string& title, const std::u16string& text);
    void Show(std::string_view property);
    void ScheduleUpdate();
    void ApplyUpdate();
    QRect ButtonRect(int row, int part) const;
    std::uint64_t CurrentTag() const;

    FilesPageModel m_model;
    FilesListModel* m_entries = nullptr;
    FileEntryDelegate* m_delegate = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_clear = nullptr;
    QTimer m_pulse;
    bool m_updateQueued = false;
};

}  // namespace parlix::pages
