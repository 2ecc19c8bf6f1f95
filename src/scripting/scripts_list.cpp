// The process-wide scripts list, its shared copy for matching, and its place in the settings file.
#include "scripting/scripts_list.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "settings/int_format.h"
#include "settings/settings_store.h"
#include "xml/text_conversion.h"

namespace parlix::scripting {

namespace {

// Loading takes every child of the scripts element whatever its name, so the "e" names matter only
// for writing. The other names serve both directions: changing one makes the values in existing
// files read as missing.
constexpr std::string_view kScriptEntry = "e";
constexpr std::string_view kName = "Command";
constexpr std::string_view kType = "Type";
constexpr std::string_view kTriggers = "Triggers";
constexpr std::string_view kTriggerEntry = "e";
constexpr std::string_view kTrigger = "tr";
constexpr std::string_view kContent = "Content";
constexpr std::string_view kEnabled = "Enabled";

// Reading never adds to the document: a record without triggers must not gain an empty
// "Triggers" element, and a missing attribute reads as empty.
const XMLK::XMLElement* FindChild(const XMLK::XMLElement& element, std::string_view name)
{
    for (const auto& child : element.Children()) {
        if (child && child->name == name) return child.get();
    }
    return nullptr;
}

std::string_view FindValue(const XMLK::XMLElement& element, std::string_view name)
{
    for (const auto& variable : element.Variables()) {
        if (variable && variable->name == name) return variable->Value();
    }
    return {};
}

std::shared_ptr<A_SCRIPT> ReadScript(const XMLK::XMLElement& entry)
{
    auto script = std::make_shared<A_SCRIPT>();
    script->name = XMLK::ToUtf16(FindValue(entry, kName));
    // Without a readable number the kind is automatic; a number outside 0 to 3 is kept as it
    // stands.
    script->kind = settings::ParseScanfInt(FindValue(entry, kType)).value_or(kAutomatic);
    // A missing attribute means on, the counterpart of WriteScript, which writes "0" for scripts
    // that are off and nothing otherwise.
    script->enabled = settings::ParseScanfInt(FindValue(entry, kEnabled)).value_or(1) != 0;
    if (const auto* triggers = FindChild(entry, kTriggers)) {
        for (const auto& trigger : triggers->Children()) {
            if (!trigger) continue;
            const std::string_view pattern = FindValue(*trigger, kTrigger);
            // Keeps the rule that a record holds no empty trigger. A script whose only pattern is
            // empty thus ends up without triggers, which makes it one that runs by name.
            if (!pattern.empty()) script->triggers.push_back(XMLK::ToUtf16(pattern));
        }
    }
    if (const auto* content = FindChild(entry, kContent)) {
        const auto& texts = content->Contents();
        // Only the first text counts, which is all WriteScript writes; without one the script
        // stays empty.
        if (!texts.empty() && texts.front()) script->content = XMLK::ToUtf16(texts.front()->text);
    }
    return script;
}

void WriteScript(XMLK::XMLElement& scripts, const A_SCRIPT& script)
{
    auto entry = scripts.AddChild(kScriptEntry);
    entry->AddVariable(kName, XMLK::ToUtf8(script.name));
    entry->AddVariable(kType, settings::FormatInt(script.kind));
    if (!script.enabled) entry->AddVariable(kEnabled, "0");
    if (!script.triggers.empty()) {
        auto triggers = entry->AddChild(kTriggers);
        for (const auto& trigger : script.triggers) {
            triggers->AddChild(kTriggerEntry)->AddVariable(kTrigger, XMLK::ToUtf8(trigger));
        }
    }
    auto content = entry->AddChild(kContent);
    if (!script.content.empty()) content->AddContent(XMLK::ToUtf8(script.content), 0);
}

// The demo scripts, in the order they are added when missing.
std::vector<std::shared_ptr<A_SCRIPT>> DemoScripts()
{
    return {
        MakeScript(u"DemoJS", kJavaScript,
                 u"var j = Parlix.Nick;\nvar j2 = Parlix.Arg(1);\nParlix.alert(j);\nParlix.alert(j2);\n"
                 u"Parlix.Run(\"/MOTD\");\n\t\t\t"),
        MakeScript(u"DemoCMD", kCommandList, u"/join #demo1\n/join #demo2\n"),
        MakeScript(u"DemoJSEvent", kJavaScript,
                 u"\nParlix.AddServerText(Parlix.Arg(1));\nParlix.AddServerText(Parlix.Arg(2));\n\t\t\t",
                 {u"(^:(.+) 003 (.*)$)"}),
    };
}

// The compiled patterns of a view by their text, for the next view to take over.
using CompiledPatterns = std::unordered_map<std::string, std::shared_ptr<const TriggerPattern>>;

// Keyed by pattern text. emplace keeps the first pattern of a text, so two scripts with the same
// new trigger, compiled separately in one rebuild, share one pattern from the next rebuild on.
CompiledPatterns PatternsOf(const ScriptsView* view)
{
    CompiledPatterns patterns;
    if (!view) return patterns;
    for (const auto& script : view->scripts) {
        for (const auto& pattern : script.patterns) patterns.emplace(pattern->Text(), pattern);
    }
    return patterns;
}

ScriptCopy CopyForRunning(const A_SCRIPT& script, const CompiledPatterns& compiled)
{
    ScriptCopy copy;
    copy.name = script.name;
    copy.kind = EffectiveKind(script);
    copy.enabled = script.enabled;
    copy.content = script.content;
    for (const auto& trigger : script.triggers) {
        // An edit can leave an empty trigger in a record. Skipping it before both pushes keeps
        // triggers and patterns aligned by index.
        if (trigger.empty()) continue;
        copy.triggers.push_back(XMLK::ToUtf8(trigger));
        const auto found = compiled.find(copy.triggers.back());
        // Sharing works because a pattern depends on its text alone. One that failed to compile is
        // taken over as well; it matches nothing and is not compiled again while its text stays.
        copy.patterns.push_back(found != compiled.end() ? found->second
                                                        : std::make_shared<const TriggerPattern>(copy.triggers.back()));
    }
    return copy;
}

}  // namespace

// The lock is recursive so that an Edit may call the list's own readers.
struct ScriptsList::State {
    mutable std::recursive_mutex mutex;
    std::vector<std::shared_ptr<A_SCRIPT>> records;
    // Rebuilt by the first View() after a change, so an unchanged list costs readers one lock
    // and one shared-pointer copy per line; a rebuild compiles only triggers that are new.
    mutable std::shared_ptr<const ScriptsView> view;
    // Starts true so that the first View() builds a view even for an empty list and does not
    // return null.
    mutable bool changed = true;
};

std::shared_ptr<ScriptsList::State> ScriptsList::MakeState() { return std::make_shared<State>(); }

std::vector<std::shared_ptr<A_SCRIPT>> ScriptsList::Records() const
{
    std::lock_guard lock(m_state->mutex);
    // Copies the pointers, not the records: the caller can walk the result while the list changes,
    // but a field changed through it is changed in the list.
    return m_state->records;
}

void ScriptsList::Replace(std::vector<std::shared_ptr<A_SCRIPT>> records)
{
    // View() and StoreScripts dereference every record without a check, so null entries are kept
    // out here and in Append.
    std::erase(records, nullptr);
    std::lock_guard lock(m_state->mutex);
    m_state->records = std::move(records);
    m_state->changed = true;
}

void ScriptsList::Append(std::shared_ptr<A_SCRIPT> record)
{
    if (!record) return;
    std::lock_guard lock(m_state->mutex);
    m_state->records.push_back(std::move(record));
    m_state->changed = true;
}

bool ScriptsList::Remove(const A_SCRIPT* record)
{
    std::lock_guard lock(m_state->mutex);
    auto& records = m_state->records;
    const auto found = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.get() == record; });
    if (found == records.end()) return false;
    records.erase(found);
    m_state->changed = true;
    return true;
}

void ScriptsList::Edit(const std::function<void()>& edit)
{
    std::lock_guard lock(m_state->mutex);
    edit();
    // Set after edit has run: if edit calls View(), which clears the flag, what it changes
    // afterwards still leads to a rebuild.
    m_state->changed = true;
}

std::shared_ptr<const ScriptsView> ScriptsList::View() const
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->changed) {
        auto view = std::make_shared<ScriptsView>();
        view->scripts.reserve(m_state->records.size());
        // Taken from the old view before it is replaced. On the first call there is none, and
        // every trigger is compiled.
        const CompiledPatterns compiled = PatternsOf(m_state->view.get());
        for (const auto& record : m_state->records) view->scripts.push_back(CopyForRunning(*record, compiled));
        // The old view is replaced, not altered, so a thread still running scripts from it keeps
        // it alive and unchanged.
        m_state->view = std::move(view);
        m_state->changed = false;
    }
    return m_state->view;
}

ScriptsList& Scripts()
{
    static ScriptsList list;
    return list;
}

void LoadScripts()
{
    auto records = settings::WithSettings([](XMLK::XML& doc) {
        std::vector<std::shared_ptr<A_SCRIPT>> read;
        for (const auto& entry : doc.root.FindOrAddChild(settings::keys::kScriptsElement)->Children()) {
            if (entry) read.push_back(ReadScript(*entry));
        }
        return read;
    });
    for (auto& demo : DemoScripts()) {
        // Names compare exactly, so "demojs" does not stand in for "DemoJS", while a user's own
        // script called "DemoJS" keeps the demo out. A demo removed from the list comes back at
        // the next load.
        const auto sameName = [&](const auto& record) { return record->name == demo->name; };
        const bool present = std::any_of(records.begin(), records.end(), sameName);
        if (!present) records.push_back(std::move(demo));
    }
    // UTF-16 code-unit order: upper case before lower case, a prefix before the longer name.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    Scripts().Replace(std::move(records));
}

void StoreScripts()
{
    // Copied under the list's lock first, so the two locks are never held together.
    std::vector<A_SCRIPT> copies;
    // Edit is used for its lock alone, and Records() takes the same lock again inside it. It still
    // marks the list changed, so the next View() rebuilds, reusing the compiled patterns.
    Scripts().Edit([&] {
        for (const auto& record : Scripts().Records()) copies.push_back(*record);
    });
    settings::WithSettings([&](XMLK::XML& doc) {
        auto scripts = doc.root.FindOrAddChild(settings::keys::kScriptsElement);
        // Without this each store would add to the last one: three scripts stored twice would
        // leave six entries.
        scripts->Children().clear();
        for (const auto& script : copies) WriteScript(*scripts, script);
    });
}

}  // namespace parlix::scripting
