// The ignore list in the settings document, its text form, and the snapshot sessions match with.
#include "settings/ignore_list.h"

#include <algorithm>
#include <array>

#include "settings/settings_store.h"
#include "xml/text_conversion.h"

namespace parlix::settings {

namespace {

// Stores ignore entries as children of one element of the settings document and converts them to
// and from the text a user edits. Stored and typed entries both pass through FullIgnoreMask and
// ParseIgnoreKinds, so a short mask in either comes out complete. The document and the shared
// snapshot are touched only inside WithSettings callbacks. WriteIgnoreList replaces the stored
// entries and marks the snapshot stale; the next CurrentIgnoreRules call rebuilds it.
constexpr std::string_view kIgnoreElement = "Ignore";
constexpr std::string_view kEntryElement = "i";
constexpr std::string_view kMaskAttribute = "Mask";
constexpr std::string_view kKindsAttribute = "What";

struct KindName {
    std::u16string_view name;
    unsigned kind;
};
// IgnoreKindsText writes the names in this order. A kind added here also needs its bit in
// kIgnoreAll, or "all" would leave it out.
constexpr std::array kKindNames = {
    KindName{u"messages", kIgnoreMessages}, KindName{u"notices", kIgnoreNotices},
    KindName{u"actions", kIgnoreActions},   KindName{u"ctcp", kIgnoreCtcp},
    KindName{u"dcc", kIgnoreDcc},
};

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
}

bool SameWord(std::u16string_view a, std::u16string_view b)
{
    // Sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

bool IsSeparator(char16_t c)
{
    return c == u',' || c == u' ' || c == u'\t';
}

// The stored list's element, or null: reading never adds it, so a file without an ignore list
// keeps having none.
std::shared_ptr<XMLK::XMLElement> FindIgnoreElement(XMLK::XML& doc)
{
    for (const auto& child : doc.root.Children()) {
        if (child->name == kIgnoreElement) return child;
    }
    return nullptr;
}

std::vector<IgnoreEntry> EntriesOf(const XMLK::XMLElement* list)
{
    std::vector<IgnoreEntry> entries;
    if (list == nullptr) return entries;
    for (const auto& child : list->Children()) {
        if (child->name != kEntryElement) continue;
        IgnoreEntry entry;
        // FindOrAddVariable adds a missing attribute, so even this read can change the document.
        // An empty What parses as all kinds.
        entry.mask = FullIgnoreMask(child->FindOrAddVariable(kMaskAttribute)->ValueWide());
        const auto kinds = ParseIgnoreKinds(child->FindOrAddVariable(kKindsAttribute)->ValueWide());
        if (entry.mask.empty() || !kinds) continue;
        entry.kinds = *kinds;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The snapshot and the stored element it was made from; guarded by the settings lock.
struct Snapshot {
    // Weak, so a replaced list can be freed; once it is, lock() gives null and matches no element
    // found later.
    std::weak_ptr<XMLK::XMLElement> source;
    bool made = false;
    bool fromNothing = false;  // made while the document had no list
    std::shared_ptr<const IgnoreRules> rules;
};
Snapshot& TheSnapshot()
{
    static Snapshot snapshot;
    return snapshot;
}

}  // namespace

std::u16string FullIgnoreMask(std::u16string_view typed)
{
    if (typed.empty()) return {};
    // Only the presence of the two signs counts, not their order: "bob!b" has no @ and becomes
    // "bob!b@*".
    const bool bang = typed.find(u'!') != std::u16string_view::npos;
    const bool at = typed.find(u'@') != std::u16string_view::npos;
    if (bang && at) return std::u16string(typed);
    if (at) return u"*!" + std::u16string(typed);
    if (bang) return std::u16string(typed) + u"@*";
    return std::u16string(typed) + u"!*@*";
}

std::optional<unsigned> ParseIgnoreKinds(std::u16string_view words)
{
    unsigned kinds = 0;
    while (!words.empty()) {
        const auto start = std::find_if_not(words.begin(), words.end(), IsSeparator);
        const auto end = std::find_if(start, words.end(), IsSeparator);
        const std::u16string_view word(start, end);
        // word views the underlying text, so it stays valid after this cut. With "notices, ctcp"
        // the first pass adds 2, the second skips ", " and adds 8, giving 10.
        words.remove_prefix(static_cast<std::size_t>(end - words.begin()));
        if (word.empty()) continue;
        if (SameWord(word, u"all")) {
            kinds |= kIgnoreAll;
            continue;
        }
        const auto known = std::find_if(kKindNames.begin(), kKindNames.end(),
                                        [&](const KindName& k) { return SameWord(k.name, word); });
        // One unknown word rejects the whole text, even when earlier words matched.
        if (known == kKindNames.end()) return std::nullopt;
        kinds |= known->kind;
    }
    return kinds == 0 ? kIgnoreAll : kinds;
}

// Needs at least one kind bit: 0 gives an empty text, which ParseIgnoreKinds reads as all kinds.
// 17 (1 + 16) gives "messages,dcc".
std::u16string IgnoreKindsText(unsigned kinds)
{
    if ((kinds & kIgnoreAll) == kIgnoreAll) return u"all";
    std::u16string text;
    for (const KindName& k : kKindNames) {
        if ((kinds & k.kind) == 0) continue;
        if (!text.empty()) text += u',';
        text += k.name;
    }
    return text;
}

std::u16string IgnoreListText(const std::vector<IgnoreEntry>& entries)
{
    std::u16string text;
    for (const IgnoreEntry& entry : entries) {
        if (!text.empty()) text += u'\n';
        text += entry.mask + u' ' + IgnoreKindsText(entry.kinds);
    }
    return text;
}

std::vector<IgnoreEntry> ParseIgnoreListText(std::u16string_view text)
{
    std::vector<IgnoreEntry> entries;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(u'\n'), text.size());
        std::u16string_view line = text.substr(0, end);
        // The last line may lack a newline; then end is the text's size and end + 1 would run past
        // it.
        text.remove_prefix(std::min(end + 1, text.size()));
        while (!line.empty() && (line.front() == u' ' || line.front() == u'\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == u'\r' || line.back() == u' ' || line.back() == u'\t')) line.remove_suffix(1);
        // A line of one word leaves the kinds empty, which means all: "bob" becomes "bob!*@*" with
        // 31.
        const std::size_t maskEnd = std::min(line.find_first_of(u" \t"), line.size());
        const auto kinds = ParseIgnoreKinds(line.substr(maskEnd));
        const std::u16string mask = FullIgnoreMask(line.substr(0, maskEnd));
        if (mask.empty() || !kinds) continue;
        entries.push_back({mask, *kinds});
    }
    return entries;
}

std::vector<IgnoreEntry> ReadIgnoreList()
{
    return WithSettings([](XMLK::XML& doc) { return EntriesOf(FindIgnoreElement(doc).get()); });
}

void WriteIgnoreList(const std::vector<IgnoreEntry>& entries)
{
    WithSettings([&](XMLK::XML& doc) {
        const auto list = doc.root.FindOrAddChild(kIgnoreElement);
        list->ClearNodes();
        for (const IgnoreEntry& entry : entries) {
            const auto child = list->AddChild(kEntryElement);
            child->FindOrAddVariable(kMaskAttribute)->SetValueWide(entry.mask);
            child->FindOrAddVariable(kKindsAttribute)->SetValueWide(IgnoreKindsText(entry.kinds));
        }
        // The element object stays the same when its entries are rewritten, so comparing pointers
        // alone would still accept the old rules.
        TheSnapshot().made = false;
    });
}

std::shared_ptr<const IgnoreRules> CurrentIgnoreRules()
{
    return WithSettings([](XMLK::XML& doc) {
        Snapshot& snapshot = TheSnapshot();
        const auto list = FindIgnoreElement(doc);
        // Without a list there is no element to compare, and an expired weak pointer also locks to
        // null; fromNothing tells the two apart.
        const bool same = snapshot.made && (list ? snapshot.source.lock() == list : snapshot.fromNothing);
        if (same) return snapshot.rules;
        auto rules = std::make_shared<IgnoreRules>();
        for (const IgnoreEntry& entry : EntriesOf(list.get())) {
            rules->push_back({XMLK::ToUtf8(entry.mask), entry.kinds});
        }
        // Sessions still holding the earlier rules keep them intact, since a new vector is stored
        // instead of changing the old one.
        snapshot = Snapshot{list, true, list == nullptr, std::move(rules)};
        return snapshot.rules;
    });
}

}  // namespace parlix::settings
