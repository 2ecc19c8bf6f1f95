// The scripts page as a view-model: the scripts list, the editor of the selected script, New,
// Delete and Save.
#pragma once

#include "engine/model/list_item.h"
#include "scripting/script_record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {
class UiServices;
}

namespace parlix::scripting {
class ScriptsList;
}

namespace parlix::pages {

// The label of a kind in the list and the kind selector: "Command", "Javascript", "Powershell",
// and empty for automatic (or any other number).
std::u16string_view ScriptKindLabel(int kind);

// Works on the records of the scripts list itself, so every edit counts for trigger matching
// and runs by name at once; only Save writes them into the settings file. The edited record is
// the first one in list order whose selected flag is set. Every change of a record's fields
// goes through ScriptsList::Edit, under the list's lock. UI thread only.
class ScriptsPageModel {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;

    explicit ScriptsPageModel(engine::UiServices& services);

    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }
    // Raises a change with an empty name: every property is read again.
    void Refresh();

    // The page's read of the list: one item per record in list order (Name1 the name, Name2 the
    // kind label, Ptr the record's identity). Marks the first record selected, leaving the other
    // flags as they are, and raises the editor's properties.
    std::vector<engine::ListItem> ScriptList();
    // The same items without touching any selection: what the list shows again after "ScriptList"
    // is raised (a new record, a deleted one, a new name or kind).
    std::vector<engine::ListItem> Entries() const;
    // The kind each record runs as, in list order: Automatic ones as their content decides
    // (kind 0 only while the content is empty), so the page can say what Automatic means.
    std::vector<int> EffectiveKinds() const;
    // Index of the edited record, if any.
    std::optional<std::size_t> SelectedIndex() const;
    bool AnyScriptSelected() const { return SelectedIndex().has_value(); }

    // The edited record's fields; with none, empty texts and kind 0, and writes change nothing.
    std::u16string TheName() const;
    // Raises "TheName" and "ScriptList" when the name changed.
    void SetTheName(std::u16string_view value);
    std::u16string TheText() const;
    // Raises "TheText" when the text changed.
    void SetTheText(std::u16string_view value);
    // The triggers joined with "|".
    std::u16string TheMasks() const;
    // Splits at every "|" and keeps the non-empty pieces in order ("a||b|" gives a and b); any
    // text is accepted. Raises "PatternErrors" when the triggers changed (never "TheMasks", so a
    // box being typed in keeps what the user typed, a trailing "|" included).
    void SetTheMasks(std::u16string_view value);
    int SelectedComboIndex() const;
    // Kinds 0 to 3; any other value (a selector without a choice) changes nothing. Raises
    // "SelectedComboIndex" and "ScriptList" when the kind changed.
    void SetSelectedComboIndex(int value);
    // Whether the edited record is on (true without one). Raises "TheEnabled" and "ScriptList"
    // when it changed.
    bool TheEnabled() const;
    void SetTheEnabled(bool value);
    // Whether each record is on, in list order.
    std::vector<bool> EnabledStates() const;
    // The edited record's triggers tried on a sample received line (TestTriggers).
    std::vector<std::u16string> TestLine(std::u16string_view line) const;
    // One text per trigger of the edited record that does not compile: the pattern, why, and at
    // which character, so the user sees why it never fires.
    std::vector<std::u16string> PatternErrors() const;

    // The list's selected item changed: that record becomes the edited one.
    void SelectionChanged(std::uint64_t selectedPtr);
    // Appends an empty record of that kind and makes it the edited one.
    void New(int kind);
    // After a yes to "Are you sure?", takes the edited record out of the list (it stops running
    // at once) and edits the one that followed it, or else the one before. The settings file
    // loses it at the next Save.
    void Delete();
    // Writes the whole list into the settings document and saves the file.
    void Save();
    // Whether the list (order, names, texts, kinds, triggers, switches) differs from what the
    // page found or last saved.
    bool HasUnsavedEdits() const;
    // Before the page is left: with unsaved edits asks Save / Discard / Cancel. Save stores the
    // list, Discard brings the scripts back as they were saved (they run so at once); false when
    // the user cancelled.
    bool MayLeave();
    // "Stop scripts": every running script stops, and what script runs left waiting to be sent
    // is dropped (scripting::StopScriptsAndDropLines).
    void StopScripts();

private:
    std::shared_ptr<scripting::A_SCRIPT> Edited() const;
    // Sets a field of the edited record under the list's lock; false when there is no edited
    // record or the field already holds value.
    template <typename T>
    bool EditField(T scripting::A_SCRIPT::*field, T value);
    void SelectOnly(const scripting::A_SCRIPT* record);
    void Raise(std::string_view name) const;
    void RaiseEditor() const;

    // What Save or Discard compares and brings back: the fields a record is stored with.
    struct StoredScript {
        std::u16string name;
        std::u16string content;
        int kind = scripting::kAutomatic;
        std::vector<std::u16string> triggers;
        bool enabled = true;
        bool operator==(const StoredScript&) const = default;
    };
    std::vector<StoredScript> Snapshot() const;

    engine::UiServices& m_services;
    scripting::ScriptsList& m_list;  // the process-wide list, the one Save stores
    PropertyChanged m_changed;
    std::vector<StoredScript> m_saved;  // the list as the settings file holds it
};

}  // namespace parlix::pages
