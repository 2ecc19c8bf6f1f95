// "/ignore" and "/unignore": changing the stored ignore list from the input line.
#include "commands/ignore_command.h"

#include <algorithm>

#include "commands/line_text.h"
#include "settings/ignore_list.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"

namespace parlix::commands {

namespace {

using settings::FormatUiMessage;
using settings::IgnoreEntry;
using settings::UiMessage;

// The same two forms stand in kOwnForms of command_help.cpp, so a change to the syntax has to be
// made in both places.
constexpr std::u16string_view kIgnoreForm = u"/ignore [nick|mask [messages,notices,actions,ctcp,dcc|all]]";
constexpr std::u16string_view kUnignoreForm = u"/unignore nick|mask";

// The command's word, and the rest with its blanks trimmed; nothing when the word differs.
std::optional<std::u16string_view> ArgumentsOf(std::u16string_view text, std::u16string_view word)
{
    if (!StartsWithIgnoreCase(text, word)) return std::nullopt;
    std::u16string_view rest = text.substr(word.size());
    // The word must end here: "ignored bob" is not "ignore", and the line stays free for the
    // processor's later steps.
    if (!rest.empty() && rest.front() != u' ') return std::nullopt;
    while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == u' ') rest.remove_suffix(1);
    return rest;
}

// The iterator points into the caller's list and holds only until that list grows or shrinks;
// end() means the mask is not listed.
std::vector<IgnoreEntry>::iterator FindMask(std::vector<IgnoreEntry>& list, std::u16string_view mask)
{
    return std::find_if(list.begin(), list.end(), [&](const IgnoreEntry& e) { return EqualsIgnoreCase(e.mask, mask); });
}

// The list is replaced as a whole, so callers pass the complete changed list. It is written before
// SaveSettings, so that the save comes after the change.
void Store(const std::vector<IgnoreEntry>& list)
{
    settings::WriteIgnoreList(list);
    settings::SaveSettings();
}

std::vector<std::u16string> ShowList()
{
    const auto list = settings::ReadIgnoreList();
    if (list.empty()) return {FormatUiMessage(UiMessage::IgnoreListEmpty)};
    std::vector<std::u16string> lines{FormatUiMessage(UiMessage::IgnoreListHeading)};
    for (const IgnoreEntry& entry : list) lines.push_back(u"  " + entry.mask + u" (" + settings::IgnoreKindsText(entry.kinds) + u")");
    return lines;
}

std::vector<std::u16string> Ignore(std::u16string_view arguments)
{
    if (arguments.empty()) return ShowList();
    // For "bob ctcp,dcc" maskEnd is 3 and the kinds parser gets " ctcp,dcc", leading blank
    // included. For "bob" alone it gets an empty text.
    const std::size_t maskEnd = std::min(arguments.find(u' '), arguments.size());
    const auto kinds = settings::ParseIgnoreKinds(arguments.substr(maskEnd));
    // Kinds that do not parse end the command before the list is read, so nothing is stored.
    if (!kinds) return {FormatUiMessage(UiMessage::CommandUsage, {kIgnoreForm})};
    // Unignore builds its mask through the same call, so the same argument leads both commands to
    // the same entry.
    std::u16string mask = settings::FullIgnoreMask(arguments.substr(0, maskEnd));
    auto list = settings::ReadIgnoreList();
    if (auto listed = FindMask(list, mask); listed != list.end()) {
        // The new kinds replace the old ones and are not added to them. The reply then shows the
        // mask as the list spells it, which may differ in letter case.
        listed->kinds = *kinds;
        mask = listed->mask;
    } else {
        list.push_back({mask, *kinds});
    }
    Store(list);
    return {FormatUiMessage(UiMessage::IgnoreAdded, {mask, settings::IgnoreKindsText(*kinds)})};
}

std::vector<std::u16string> Unignore(std::u16string_view arguments)
{
    // The ends are already trimmed, so a blank found here means a second word.
    if (arguments.empty() || arguments.find(u' ') != std::u16string_view::npos) {
        return {FormatUiMessage(UiMessage::CommandUsage, {kUnignoreForm})};
    }
    const std::u16string mask = settings::FullIgnoreMask(arguments);
    auto list = settings::ReadIgnoreList();
    const auto listed = FindMask(list, mask);
    if (listed == list.end()) return {FormatUiMessage(UiMessage::IgnoreNotListed, {mask})};
    // Copied first, because erase destroys the entry that the reply still has to name.
    const std::u16string removed = listed->mask;
    list.erase(listed);
    Store(list);
    return {FormatUiMessage(UiMessage::IgnoreRemoved, {removed})};
}

}  // namespace

// Nothing means the line is another command and the processor goes on. A usage error or an
// unlisted mask still returns lines, so such a line never reaches the server.
std::optional<std::vector<std::u16string>> RunIgnoreCommand(std::u16string_view text)
{
    if (const auto arguments = ArgumentsOf(text, u"ignore")) return Ignore(*arguments);
    if (const auto arguments = ArgumentsOf(text, u"unignore")) return Unignore(*arguments);
    return std::nullopt;
}

}  // namespace parlix::commands
