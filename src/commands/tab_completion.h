// Tab completion in the input line: nicks of the selected window, open channels and command names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/case_mapping.h"

namespace parlix::engine {
class SERVER;
}  // namespace parlix::engine

namespace parlix::commands {

// What Tab can complete to.
struct CompletionNames {
    struct Member {
        std::u16string nick;
        std::uint64_t spoke = 0;  // larger: spoke more recently (engine::NICK::spoke)
    };
    std::vector<Member> members;
    std::vector<std::u16string> channels;
    // As the command suggestions give them: "/clear ", "/join #", "/script".
    std::vector<std::u16string> commands;
    engine::CaseMapping mapping = engine::CaseMapping::Rfc1459;
};

// The names for the session's selected window: a channel's members or a query's other user (never
// our own nick), every open channel, and the command suggestions. UI thread.
CompletionNames CompletionNamesOf(const engine::SERVER& session);

// Every completion of word, the word before the caret, in the order Tab offers them, each with
// what follows it:
//   "/..." at the line's start  commands starting with it ("/join #" as it is, "/script " with a blank)
//   "#..."                      channels starting with it, alphabetical, then " "
//   anything else, not empty    members starting with it, most recent speaker first, then
//                               alphabetical; then ": " at the line's start, else " "
// Names are compared as the server compares them (mapping); commands with ASCII letters folded.
std::vector<std::u16string> CompletionCandidates(std::u16string_view word, bool lineStart,
                                                 const CompletionNames& names);

struct CompletedText {
    std::u16string text;
    std::size_t caret = 0;
};

// The Tab presses of one input line. A press completes the word before the caret with the first
// candidate (the last one going backwards); while the text and caret are as the last press left
// them, further presses put the next (or previous) candidate in its place, wrapping around.
class TabCompletion {
public:
    // Nothing when the word has no completion. names is asked only when a new word is completed.
    std::optional<CompletedText> Complete(std::u16string_view text, std::size_t caret, bool forward,
                                          const std::function<CompletionNames()>& names);
    // Whether a press would work on a word: one stands before the caret, or the last press's
    // candidate is still in place. Without one, Tab is left to move the focus.
    bool HasWord(std::u16string_view text, std::size_t caret) const;

private:
    bool Continues(std::u16string_view text, std::size_t caret) const;

    std::vector<std::u16string> m_candidates;
    std::size_t m_index = 0;
    std::size_t m_wordStart = 0;
    CompletedText m_last;
};

}  // namespace parlix::commands
