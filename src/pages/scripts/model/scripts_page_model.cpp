// The scripts page's list, editor and actions on the process-wide scripts list.
#include "pages/scripts/model/scripts_page_model.h"
#include "pages/scripts/model/trigger_test.h"

#include "engine/protocol/utf_text.h"
#include "engine/session/ui_services.h"
#include "scripting/scripts_list.h"
#include "scripting/stop_scripts.h"
#include "scripting/trigger_pattern.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <algorithm>
#include <ranges>

namespace parlix::pages {

namespace {

using scripting::A_SCRIPT;

// Edits the process-wide scripts list in place. The record whose selected flag is set is the one
// the editor works on: getters find it through Edited, and setters write through EditField, whose
// result decides whether a change is raised. The selection thus lives in the records themselves,
// and SelectOnly moves it. m_saved holds a copy of the stored fields from construction or the last
// Save or so; HasUnsavedEdits compares the list with it, and MayLeave can rebuild the list from
// it.
std::uint64_t Identity(const A_SCRIPT* record)
{
    return reinterpret_cast<std::uintptr_t>(record);
}

// Characters (code points) in the first `bytes` bytes of a UTF-8 text: continuation bytes do not
// start one.
std::size_t CharactersBefore(std::string_view utf8, std::size_t bytes)
{
    const std::string_view head = utf8.substr(0, bytes);
    return static_cast<std::size_t>(std::ranges::count_if(head, [](char byte) {
        // Continuation bytes have 10 as their top two bits. "é" is 0xC3 0xA9: the first byte
        // counts, the second gives 0x80 under the mask and does not.
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

}  // namespace

// Only the concrete kinds have a label; kAutomatic falls to the default and shows an empty one.
std::u16string_view ScriptKindLabel(int kind)
{
    switch (kind) {
    case scripting::kCommandList: return u"Command";
    case scripting::kJavaScript: return u"Javascript";
    case scripting::kPowerShell: return u"Powershell";
    default: return u"";
    }
}

// Snapshot reads m_list, so the class must declare m_list before m_saved: members are initialized
// in order of declaration, not in the order written here.
ScriptsPageModel::ScriptsPageModel(engine::UiServices& services)
    : m_services(services), m_list(scripting::Scripts()), m_saved(Snapshot())
{
}

void ScriptsPageModel::Raise(std::string_view name) const
{
    if (m_changed) {
        m_changed(name);
    }
}

// Needed whenever another record becomes the edited one, since each of these properties is read
// from that record. A new editor property that depends on the selection belongs in this list too.
void ScriptsPageModel::RaiseEditor() const
{
    Raise("TheName");
    Raise("TheText");
    Raise("TheMasks");
    Raise("SelectedComboIndex");
    Raise("PatternErrors");
    Raise("TheEnabled");
}

void ScriptsPageModel::Refresh()
{
    Raise("");
}

// The first selected record in list order wins, and null means that nothing is selected, which
// callers have to handle. The returned pointer shares ownership, so the record outlives its
// removal from the list while a caller holds it.
std::shared_ptr<A_SCRIPT> ScriptsPageModel::Edited() const
{
    for (std::shared_ptr<A_SCRIPT>& record : m_list.Records()) {
        if (record->selected) {
            return record;
        }
    }
    return nullptr;
}

std::vector<engine::ListItem> ScriptsPageModel::Entries() const
{
    const std::vector<std::shared_ptr<A_SCRIPT>> records = m_list.Records();
    std::vector<engine::ListItem> items(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The record's address serves as its identity; SelectionChanged looks it up again among
        // the current records instead of casting it back to a pointer.
        items[i].Ptr = Identity(records[i].get());
        items[i].Name1 = records[i]->name;
        items[i].Name2 = ScriptKindLabel(records[i]->kind);
    }
    return items;
}

std::vector<int> ScriptsPageModel::EffectiveKinds() const
{
    std::vector<int> kinds;
    for (const std::shared_ptr<A_SCRIPT>& record : m_list.Records()) kinds.push_back(scripting::EffectiveKind(*record));
    return kinds;
}

// Not a plain read: it also marks the first record selected and raises the editor's properties, so
// change callbacks run before the items are returned. Entries gives the same items without either
// effect.
std::vector<engine::ListItem> ScriptsPageModel::ScriptList()
{
    std::vector<engine::ListItem> items = Entries();
    if (const std::vector<std::shared_ptr<A_SCRIPT>> records = m_list.Records(); !records.empty()) {
        m_list.Edit([&] { records.front()->selected = true; });
    }
    RaiseEditor();
    return items;
}

std::optional<std::size_t> ScriptsPageModel::SelectedIndex() const
{
    const std::vector<std::shared_ptr<A_SCRIPT>> records = m_list.Records();
    const auto found = std::ranges::find_if(records, [](const auto& record) { return record->selected; });
    if (found == records.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - records.begin());
}

std::u16string ScriptsPageModel::TheName() const
{
    const std::shared_ptr<A_SCRIPT> record = Edited();
    return record ? record->name : std::u16string();
}

// The member pointer lets one helper serve every editable field. It returns false when nothing is
// selected or the value is already there, so a widget that writes back what it has just read
// causes no further change callbacks.
template <typename T>
bool ScriptsPageModel::EditField(T A_SCRIPT::*field, T value)
{
    const std::shared_ptr<A_SCRIPT> record = Edited();
    if (!record || (*record).*field == value) {
        return false;
    }
    m_list.Edit([&] { (*record).*field = std::move(value); });
    return true;
}

void ScriptsPageModel::SetTheName(std::u16string_view value)
{
    if (EditField(&A_SCRIPT::name, std::u16string(value))) {
        Raise("TheName");
        Raise("ScriptList");
    }
}

std::u16string ScriptsPageModel::TheText() const
{
    const std::shared_ptr<A_SCRIPT> record = Edited();
    return record ? record->content : std::u16string();
}

void ScriptsPageModel::SetTheText(std::u16string_view value)
{
    if (EditField(&A_SCRIPT::content, std::u16string(value))) {
        Raise("TheText");
    }
}

std::u16string ScriptsPageModel::TheMasks() const
{
    std::u16string joined;
    if (const std::shared_ptr<A_SCRIPT> record = Edited()) {
        for (const std::u16string& trigger : record->triggers) {
            if (!joined.empty()) {
                joined += u'|';
            }
            joined += trigger;
        }
    }
    return joined;
}

// The reverse of TheMasks: splits at each '|', with no way to escape one, and drops empty pieces,
// so "a||b|" is stored as "a" and "b" and reads back as "a|b". Only PatternErrors is raised, so
// the text being typed is not announced as changed.
void ScriptsPageModel::SetTheMasks(std::u16string_view value)
{
    std::vector<std::u16string> triggers;
    for (const auto piece : std::views::split(value, u'|')) {
        if (!piece.empty()) {
            triggers.emplace_back(piece.begin(), piece.end());
        }
    }
    if (EditField(&A_SCRIPT::triggers, std::move(triggers))) {
        Raise("PatternErrors");
    }
}

int ScriptsPageModel::SelectedComboIndex() const
{
    const std::shared_ptr<A_SCRIPT> record = Edited();
    return record ? record->kind : scripting::kAutomatic;
}

void ScriptsPageModel::SetSelectedComboIndex(int value)
{
    // The index is stored directly as the kind, so the kinds have to stay consecutive from
    // kAutomatic to kPowerShell. Anything outside, such as -1, is ignored.
    if (value < scripting::kAutomatic || value > scripting::kPowerShell) {
        return;
    }
    if (EditField(&A_SCRIPT::kind, value)) {
        Raise("SelectedComboIndex");
        Raise("ScriptList");
    }
}

// With nothing selected this reads as enabled, while SetTheEnabled then changes nothing.
bool ScriptsPageModel::TheEnabled() const
{
    const std::shared_ptr<A_SCRIPT> record = Edited();
    return !record || record->enabled;
}

void ScriptsPageModel::SetTheEnabled(bool value)
{
    if (EditField(&A_SCRIPT::enabled, value)) {
        Raise("TheEnabled");
        Raise("ScriptList");
    }
}

std::vector<bool> ScriptsPageModel::EnabledStates() const
{
    std::vector<bool> states;
    for (const std::shared_ptr<A_SCRIPT>& record : m_list.Records()) states.push_back(record->enabled);
    return states;
}

std::vector<std::u16string> ScriptsPageModel::TestLine(std::u16string_view line) const
{
    const std::shared_ptr<A_SCRIPT> record = Edited();
    return record ? TestTriggers(record->triggers, line) : std::vector<std::u16string>{};
}

std::vector<std::u16string> ScriptsPageModel::PatternErrors() const
{
    std::vector<std::u16string> errors;
    const std::shared_ptr<A_SCRIPT> record = Edited();
    if (!record) {
        return errors;
    }
    for (const std::u16string& trigger : record->triggers) {
        const std::string pattern = engine::ToUtf8(trigger);
        if (const std::optional<scripting::PatternError> error = scripting::CheckPattern(pattern)) {
            // The checker's offset counts bytes of the UTF-8 text, while the user counts
            // characters from 1. For "é(" with an error at byte 2, one character comes before it,
            // so position 2 is told.
            const std::string position = std::to_string(CharactersBefore(pattern, error->offset) + 1);
            errors.push_back(settings::FormatUiMessage(settings::UiMessage::TriggerNotValid,
                                                       {trigger, error->message, engine::ToUtf16(position)}));
        }
    }
    return errors;
}

// Passing null clears the selection altogether. All flags change within a single Edit of the list.
void ScriptsPageModel::SelectOnly(const A_SCRIPT* chosen)
{
    const std::vector<std::shared_ptr<A_SCRIPT>> records = m_list.Records();
    m_list.Edit([&] {
        for (const std::shared_ptr<A_SCRIPT>& record : records) {
            record->selected = record.get() == chosen;
        }
    });
}

void ScriptsPageModel::SelectionChanged(std::uint64_t selectedPtr)
{
    const std::vector<std::shared_ptr<A_SCRIPT>> records = m_list.Records();
    const auto found = std::ranges::find(records, selectedPtr, [](const auto& record) { return Identity(record.get()); });
    // An item of a list shown before the record was deleted selects nothing.
    if (found == records.end()) {
        return;
    }
    SelectOnly(found->get());
    RaiseEditor();
}

void ScriptsPageModel::New(int kind)
{
    auto record = std::make_shared<A_SCRIPT>();
    record->kind = kind;
    // The old selection has to go first: the new record is appended at the end, and Edited returns
    // the first selected one, so an earlier record still marked would stay in the editor.
    SelectOnly(nullptr);
    record->selected = true;
    m_list.Append(record);
    RaiseEditor();
    Raise("ScriptList");
}

void ScriptsPageModel::StopScripts()
{
    scripting::StopScriptsAndDropLines();
}

void ScriptsPageModel::Delete()
{
    const std::shared_ptr<A_SCRIPT> record = Edited();
    if (!record || !m_services.AskYesNo(settings::txt(31), settings::txt(32))) {
        return;
    }
    // The neighbour is picked before the removal, while the record still has a position. Of A, B
    // and C, deleting B selects C, deleting C selects B, and deleting a sole record selects
    // nothing. This local copy of the list also keeps next valid throughout.
    const std::vector<std::shared_ptr<A_SCRIPT>> records = m_list.Records();
    const auto at = std::ranges::find(records, record);
    const A_SCRIPT* next = nullptr;
    if (at + 1 != records.end()) {
        next = (at + 1)->get();
    } else if (at != records.begin()) {
        next = (at - 1)->get();
    }
    m_list.Remove(record.get());
    SelectOnly(next);
    Raise("ScriptList");
    RaiseEditor();
}

void ScriptsPageModel::Save()
{
    scripting::StoreScripts();
    settings::SaveSettings();
    m_saved = Snapshot();
    Raise("Unsaved");
}

// Copies values, so later edits to the records leave the snapshot alone. The selected flag is left
// out on purpose of comparison: choosing another script is no unsaved edit.
std::vector<ScriptsPageModel::StoredScript> ScriptsPageModel::Snapshot() const
{
    std::vector<StoredScript> scripts;
    for (const std::shared_ptr<A_SCRIPT>& record : m_list.Records()) {
        scripts.push_back({record->name, record->content, record->kind, record->triggers, record->enabled});
    }
    return scripts;
}

// Compares contents rather than keeping a flag, so an edit that is undone by hand no longer
// counts. The order of the scripts counts too.
bool ScriptsPageModel::HasUnsavedEdits() const
{
    return Snapshot() != m_saved;
}

// True means the page may be left, either because nothing differs or because the edits were saved
// or discarded. Cancel returns false and keeps the edits.
bool ScriptsPageModel::MayLeave()
{
    if (!HasUnsavedEdits()) return true;
    switch (m_services.AskSaveChanges(settings::FormatUiMessage(settings::UiMessage::UnsavedScriptsTitle),
                                      settings::FormatUiMessage(settings::UiMessage::UnsavedScriptsText))) {
    case engine::SaveChoice::Save:
        Save();
        return true;
    case engine::SaveChoice::Discard: {
        std::vector<std::shared_ptr<A_SCRIPT>> records;
        for (const StoredScript& saved : m_saved) {
            // MakeScript is not given the enabled state, so it is set afterwards; without that
            // line a discard could change which scripts are enabled.
            auto record = scripting::MakeScript(saved.name, saved.kind, saved.content, saved.triggers);
            record->enabled = saved.enabled;
            records.push_back(std::move(record));
        }
        m_list.Replace(std::move(records));
        // Both the list and the edited record were replaced, so the change is raised for
        // everything at once.
        Raise("");
        return true;
    }
    case engine::SaveChoice::Cancel:
        break;
    }
    return false;
}

}  // namespace parlix::pages
