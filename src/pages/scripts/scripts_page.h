// The scripts page widget: the list of scripts and the editor of the selected one.
#pragma once

#include "pages/scripts/model/scripts_page_model.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace parlix::pages {

// Shows ScriptsPageModel: the list with New on the left, the editor with Save and Delete on the
// right (disabled while no script is selected). Every keystroke reaches the record at once.
class ScriptsPage : public QWidget {
    Q_OBJECT

public:
    explicit ScriptsPage(engine::UiServices& services, QWidget* parent = nullptr);

    ScriptsPageModel& Model() { return m_model; }
    QListWidget* List() const { return m_list; }
    QWidget* Editor() const { return m_editor; }
    QLineEdit* NameBox() const { return m_name; }
    QComboBox* KindBox() const { return m_kind; }
    QPlainTextEdit* TextBox() const { return m_text; }
    QLineEdit* MasksBox() const { return m_masks; }
    QCheckBox* EnabledBox() const { return m_enabled; }
    // "Test against a line…" and what the triggers make of it (hidden while empty).
    QLineEdit* TestLineBox() const { return m_testLine; }
    QLabel* TestResults() const { return m_testResults; }
    // The notes on triggers that are not valid patterns (hidden while there are none).
    QLabel* PatternNotes() const { return m_notes; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* StopButton() const { return m_stop; }
    // The last lines and errors of scripts with their times (scripting::ScriptLogEntries).
    QPlainTextEdit* LogBox() const { return m_log; }
    // Reads the script log again when something was added (a timer calls it while shown).
    void ShowLog();
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* SaveButton() const { return m_save; }
    // "Not saved" beside Save, shown while the list differs from the settings file.
    QLabel* UnsavedMark() const { return m_unsaved; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildListColumn();
    QWidget* BuildEditor();
    void Show(std::string_view property);
    void ShowList(const std::vector<engine::ListItem>& entries);
    void ShowNotes();
    void ShowTestResults();
    void ColourNotes();
    void OnListSelection();

    ScriptsPageModel m_model;
    QListWidget* m_list = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_stop = nullptr;
    QPlainTextEdit* m_log = nullptr;
    std::uint64_t m_logVersion = ~std::uint64_t{0};
    QWidget* m_editor = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_kind = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLineEdit* m_masks = nullptr;
    QLabel* m_notes = nullptr;
    QCheckBox* m_enabled = nullptr;
    QLineEdit* m_testLine = nullptr;
    QLabel* m_testResults = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_unsaved = nullptr;
    QPushButton* m_delete = nullptr;
};

}  // namespace parlix::pages
