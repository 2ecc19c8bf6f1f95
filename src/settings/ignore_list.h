// The ignore list: senders whose messages, notices, actions, CTCP requests or file offers are
// dropped as they arrive. Kept in the settings document, read by every session thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::settings {

// What of a sender is ignored; an entry holds one or more.
enum IgnoreKind : unsigned {
    kIgnoreMessages = 1,
    kIgnoreNotices = 2,
    kIgnoreActions = 4,
    kIgnoreCtcp = 8,
    kIgnoreDcc = 16,
    kIgnoreAll = 31,
};

struct IgnoreEntry {
    std::u16string mask;  // nick!user@host with * and ? ("bob!*@*")
    unsigned kinds = kIgnoreAll;
    bool operator==(const IgnoreEntry&) const = default;
};

// A typed nick or mask as a full mask: "bob" -> "bob!*@*", "*@spam.example" -> "*!*@spam.example",
// "bob!b@h" unchanged. Empty for an empty word.
std::u16string FullIgnoreMask(std::u16string_view typed);

// "messages,dcc" or "notices ctcp" (commas or blanks, any letter case; "all" for everything) ->
// the kinds; an empty text is all of them. Nothing when a word names no kind.
std::optional<unsigned> ParseIgnoreKinds(std::u16string_view words);
// The kinds as ParseIgnoreKinds reads them: "all", or the names joined by commas.
std::u16string IgnoreKindsText(unsigned kinds);

// The list as the settings page edits it, one entry a line: "mask kinds". Reading skips lines
// whose kinds name nothing known and lines without a mask.
std::u16string IgnoreListText(const std::vector<IgnoreEntry>& entries);
std::vector<IgnoreEntry> ParseIgnoreListText(std::u16string_view text);

// The stored list, in order. Neither saves: the caller saves after a change.
std::vector<IgnoreEntry> ReadIgnoreList();
void WriteIgnoreList(const std::vector<IgnoreEntry>& entries);

// The list for matching on a session thread, masks in UTF-8. The settings lock is held only to
// find the stored list; the same snapshot comes back until the list is written or the settings
// are loaded again, so a busy channel costs no conversion per line.
struct IgnoreRule {
    std::string mask;
    unsigned kinds = kIgnoreAll;
};
using IgnoreRules = std::vector<IgnoreRule>;
std::shared_ptr<const IgnoreRules> CurrentIgnoreRules();

}  // namespace parlix::settings
