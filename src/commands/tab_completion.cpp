// Ordering the completions of a word and cycling through them.
#include "commands/tab_completion.h"

#include <algorithm>
#include <tuple>

#include "commands/command_suggestions.h"
#include "commands/line_text.h"
#include "engine/model/irc_window.h"
#include "engine/session/server.h"

namespace parlix::commands {

using engine::CaseMapping;
using engine::FoldNameUnit;

namespace {

// Builds the full replacements for the word before the caret and steps through them on repeated
// presses. CompletionNamesOf copies the names out of the session, CompletionCandidates picks their
// source by the word's first character, and TabCompletion::Complete keeps the resulting list until
// the text or caret changes. A candidate already carries its closing blank or colon, so Complete
// only has to splice it in.
std::u16string Folded(std::u16string_view name, CaseMapping mapping)
{
    std::u16string folded(name);
    for (char16_t& unit : folded) unit = FoldNameUnit(unit, mapping);
    return folded;
}

bool StartsWithName(std::u16string_view name, std::u16string_view prefix, CaseMapping mapping)
{
    return name.size() >= prefix.size() && engine::NamesMatch(name.substr(0, prefix.size()), prefix, mapping);
}

std::vector<std::u16string> CommandCandidates(std::u16string_view word, const CompletionNames& names)
{
    std::vector<std::u16string> found;
    for (const std::u16string& command : names.commands) {
        if (!StartsWithIgnoreCase(command, word)) continue;
        // "/clear " and "/join #" end where the argument begins; a script's name needs a blank.
        const bool open = command.ends_with(u' ') || command.ends_with(u'#');
        found.push_back(open ? command : command + u' ');
    }
    return found;
}

std::vector<std::u16string> ChannelCandidates(std::u16string_view word, const CompletionNames& names)
{
    std::vector<std::u16string> found;
    for (const std::u16string& channel : names.channels) {
        if (StartsWithName(channel, word, names.mapping)) found.push_back(channel);
    }
    // Sorted before the blank is added, so bare names are compared. The name itself breaks the tie
    // between two that fold alike, which keeps their order fixed.
    std::sort(found.begin(), found.end(), [&](const std::u16string& a, const std::u16string& b) {
        return std::forward_as_tuple(Folded(a, names.mapping), a) < std::forward_as_tuple(Folded(b, names.mapping), b);
    });
    for (std::u16string& channel : found) channel += u' ';
    return found;
}

std::vector<std::u16string> NickCandidates(std::u16string_view word, bool lineStart, const CompletionNames& names)
{
    // The folded name is worked out once per member rather than in each comparison. nick points
    // into names.members, so names must outlive this list.
    struct Found {
        std::uint64_t spoke;
        std::u16string folded;
        const std::u16string* nick;
    };
    std::vector<Found> found;
    for (const CompletionNames::Member& member : names.members) {
        if (StartsWithName(member.nick, word, names.mapping)) {
            found.push_back({member.spoke, Folded(member.nick, names.mapping), &member.nick});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.spoke != b.spoke) return a.spoke > b.spoke;
        return std::tie(a.folded, *a.nick) < std::tie(b.folded, *b.nick);
    });
    std::vector<std::u16string> candidates;
    for (const Found& entry : found) candidates.push_back(*entry.nick + (lineStart ? u": " : u" "));
    return candidates;
}

}  // namespace

CompletionNames CompletionNamesOf(const engine::SERVER& session)
{
    CompletionNames names;
    names.mapping = session.support.Mapping();
    const std::u16string& me = session.Identity().nick;
    const auto selected = engine::ActiveWindow(session);
    // A selected window that is not a channel offers its own name as the single member; with no
    // window selected, members stays empty.
    if (const auto channel = engine::AsChannel(selected)) {
        for (const auto& member : channel->nicks) {
            if (!session.SameName(member->nick, me)) names.members.push_back({member->nick, member->spoke});
        }
    } else if (selected) {
        names.members.push_back({selected->name, 0});
    }
    for (const auto& window : session.windows) {
        if (engine::AsChannel(window.get()) != nullptr) names.channels.push_back(window->name);
    }
    names.commands = CommandSuggestions();
    return names;
}

std::vector<std::u16string> CompletionCandidates(std::u16string_view word, bool lineStart,
                                                 const CompletionNames& names)
{
    if (word.empty()) return {};
    // A slash further along the line falls through to the nicks, as only a command at the start is
    // one.
    if (word.front() == u'/' && lineStart) return CommandCandidates(word, names);
    if (word.front() == u'#') return ChannelCandidates(word, names);
    return NickCandidates(word, lineStart, names);
}

bool TabCompletion::Continues(std::u16string_view text, std::size_t caret) const
{
    // The empty check keeps a fresh object, whose last text is empty and caret 0, from matching an
    // empty line; Complete would then take a remainder by zero.
    return !m_candidates.empty() && caret == m_last.caret && text == m_last.text;
}

bool TabCompletion::HasWord(std::u16string_view text, std::size_t caret) const
{
    caret = std::min(caret, text.size());
    // After "bob: " the character before the caret is a blank, so only Continues tells that the
    // press still has a word.
    return Continues(text, caret) || (caret > 0 && text[caret - 1] != u' ');
}

std::optional<CompletedText> TabCompletion::Complete(std::u16string_view text, std::size_t caret, bool forward,
                                                     const std::function<CompletionNames()>& names)
{
    caret = std::min(caret, text.size());
    if (Continues(text, caret)) {
        // The caret stands at the end of the candidate put in last time.
        const std::size_t count = m_candidates.size();
        // Adding count first keeps the unsigned index from wrapping below zero: going back from 0
        // of 3 gives (0 + 3 - 1) % 3 = 2.
        m_index = forward ? (m_index + 1) % count : (m_index + count - 1) % count;
    } else {
        const std::size_t blank = text.substr(0, caret).find_last_of(u' ');
        m_wordStart = blank == std::u16string_view::npos ? 0 : blank + 1;
        const std::u16string_view word = text.substr(m_wordStart, caret - m_wordStart);
        // An empty word or one without matches leaves the list empty, so the next press starts a
        // new search.
        m_candidates = word.empty() ? std::vector<std::u16string>{}
                                    : CompletionCandidates(word, m_wordStart == 0, names());
        if (m_candidates.empty()) return std::nullopt;
        m_index = forward ? 0 : m_candidates.size() - 1;
    }
    const std::u16string& candidate = m_candidates[m_index];
    // The span from m_wordStart to the caret is replaced: the typed word at first, the previous
    // candidate later. "hi bo" with the caret at 5 becomes "hi bob " with the caret at 7.
    m_last.text = std::u16string(text.substr(0, m_wordStart)) + candidate + std::u16string(text.substr(caret));
    m_last.caret = m_wordStart + candidate.size();
    return m_last;
}

}  // namespace parlix::commands
