// Recognises the processor's own command forms in a typed line.
#include "commands/client_command.h"

#include <algorithm>
#include <optional>

#include "commands/line_text.h"

namespace parlix::commands {

namespace {

// "word<white space>rest" with a non-empty word and a non-empty rest, as in "/quote text".
std::optional<std::pair<std::u16string_view, std::u16string_view>> SplitWordAndArgument(
    std::u16string_view text)
{
    const auto wordEnd = std::find_if(text.begin(), text.end(), IsSpace) - text.begin();
    // No match when the text starts with white space or has none at all, as in "quote" alone.
    if (wordEnd == 0 || static_cast<std::size_t>(wordEnd) == text.size()) {
        return std::nullopt;
    }
    auto rest = text.substr(static_cast<std::size_t>(wordEnd));
    // For "quote  PING x" the word ends at 5, the rest starts with two blanks, and dropping them
    // leaves "PING x".
    const auto restStart = std::find_if_not(rest.begin(), rest.end(), IsSpace) - rest.begin();
    rest.remove_prefix(static_cast<std::size_t>(restStart));
    if (rest.empty()) {
        return std::nullopt;
    }
    // Both parts are views into the caller's text, so they must be copied if they are to outlive
    // it.
    return std::pair{text.substr(0, static_cast<std::size_t>(wordEnd)), rest};
}

// The rest of a pattern's "(.*)": any text without a line terminator.
bool IsDotText(std::u16string_view text)
{
    return std::none_of(text.begin(), text.end(), IsLineTerminator);
}

// "<word> (\S+) (.*)" after the "/": the target and the text.
std::optional<MessageCommand> MatchTargetAndText(std::u16string_view text, std::u16string_view word)
{
    // The length is checked before the character after the word is read. That character must be a
    // blank, so "msgx Bob hi" is no match.
    if (!StartsWithIgnoreCase(text, word) || text.size() <= word.size() || text[word.size()] != u' ') {
        return std::nullopt;
    }
    const auto rest = text.substr(word.size() + 1);
    const auto targetEnd = static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), IsSpace) - rest.begin());
    // A second blank after the word makes targetEnd 0, and a tab after the target fails the last
    // test; both lines then go out raw. "msg Bob " does match, with an empty text.
    if (targetEnd == 0 || targetEnd == rest.size() || rest[targetEnd] != u' ') {
        return std::nullopt;
    }
    const auto message = rest.substr(targetEnd + 1);
    if (!IsDotText(message)) {
        return std::nullopt;
    }
    return MessageCommand{std::u16string(rest.substr(0, targetEnd)), std::u16string(message), false};
}

std::optional<ClientCommand> MatchQuoteOrQuery(std::u16string_view text)
{
    const auto split = SplitWordAndArgument(text);
    if (!split) {
        return std::nullopt;
    }
    if (EqualsIgnoreCase(split->first, u"quote") || EqualsIgnoreCase(split->first, u"raw")) {
        return QuoteCommand{std::u16string(split->second)};
    }
    if (EqualsIgnoreCase(split->first, u"query")) {
        return QueryCommand{std::u16string(split->second)};
    }
    return std::nullopt;
}

// "<word> (.*)": the text after the word and one blank.
std::optional<std::u16string> MatchWordAndText(std::u16string_view text, std::u16string_view word)
{
    // The word carries its own blank, as in "me ", so "mean" does not match. The prefix test must
    // come first: substr throws when the text is shorter than the word.
    if (!StartsWithIgnoreCase(text, word) || !IsDotText(text.substr(word.size()))) {
        return std::nullopt;
    }
    return std::u16string(text.substr(word.size()));
}

}  // namespace

ClientCommand ParseClientCommand(std::u16string_view line)
{
    // The empty test comes first, since front() on an empty view is undefined.
    if (line.empty() || line.front() != u'/') {
        return RawCommand{std::u16string(line)};
    }
    const auto text = line.substr(1);
    if (EqualsIgnoreCase(text, u"clear")) {
        return ClearCommand{};
    }
    if (auto command = MatchQuoteOrQuery(text)) {
        return *command;
    }
    if (auto message = MatchTargetAndText(text, u"msg")) {
        return *message;
    }
    if (auto item = MatchWordAndText(text, u"shell ")) {
        return ShellCommand{std::move(*item)};
    }
    // An action needs a text, so "/me " falls through and is sent as raw "me ", while "/shell "
    // above matches with an empty item.
    if (auto action = MatchWordAndText(text, u"me "); action && !action->empty()) {
        return ActionCommand{std::move(*action)};
    }
    if (auto request = MatchTargetAndText(text, u"ctcp")) {
        // The matcher leaves the flag false, and it is all that tells this request from a "/msg".
        request->ctcp = true;
        return *request;
    }
    // Known words in an incomplete form end up here too, such as "/query" without a name.
    return RawCommand{std::u16string(text)};
}

}  // namespace parlix::commands
