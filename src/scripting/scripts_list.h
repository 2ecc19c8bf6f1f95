// The process-wide scripts list: loaded from and stored to the settings document, one lock.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/script_record.h"
#include "scripting/trigger_pattern.h"

namespace parlix::scripting {

// What a thread needs of one record to match and run it, copied under the list's lock.
struct ScriptCopy {
    std::u16string name;
    int kind = kAutomatic;  // the effective kind
    bool enabled = true;    // off: neither triggers nor runs by name
    std::u16string content;
    std::vector<std::string> triggers;  // UTF-8
    // The triggers compiled, in the same order. A new copy takes over the compiled patterns of
    // the last one for every trigger text it still has, so only edited triggers are compiled.
    std::vector<std::shared_ptr<const TriggerPattern>> patterns;
};

// The list's state for matching and running: an immutable copy that threads share; a new one is
// made after every edit.
struct ScriptsView {
    std::vector<ScriptCopy> scripts;
};

// The UI thread reads and edits the list (the Scripts page); session threads and other callers
// read it through View(). Every access holds the one lock for that access only, never while a
// script runs.
class ScriptsList {
public:
    // The records in list order (shared with the list).
    std::vector<std::shared_ptr<A_SCRIPT>> Records() const;
    // Replaces the whole list (loading).
    void Replace(std::vector<std::shared_ptr<A_SCRIPT>> records);
    void Append(std::shared_ptr<A_SCRIPT> record);
    // False when the record is not in the list.
    bool Remove(const A_SCRIPT* record);
    // Runs edit with the lock held; edits of a record's fields go through here so that readers
    // see them at once.
    void Edit(const std::function<void()>& edit);
    // The current copy for matching and running (cheap when nothing changed since the last call).
    std::shared_ptr<const ScriptsView> View() const;

private:
    struct State;
    std::shared_ptr<State> m_state = MakeState();
    static std::shared_ptr<State> MakeState();
};

ScriptsList& Scripts();

// Start-up: every child of the settings document's "Scripts" element becomes a record, in file
// order; the demo scripts DemoJS, DemoCMD and DemoJSEvent are added when missing; the list is
// sorted by name in UTF-16 code-unit order.
void LoadScripts();
// Empties the "Scripts" element and writes one child per record in list order (does not save
// the file).
void StoreScripts();

}  // namespace parlix::scripting
