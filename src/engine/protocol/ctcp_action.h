// CTCP ACTION ("/me waves"): recognising one in message text, wrapping text into one, and its display line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlix::engine {

// What "\x01ACTION " and the closing "\x01" add around the text of an action, in bytes.
inline constexpr std::size_t kActionWrapBytes = 9;

// The text of an action carried by message text, or nothing for other text. A missing closing
// marker is tolerated (some clients leave it out):
//   "\x01ACTION waves\x01" -> "waves"     "\x01ACTION waves" -> "waves"
//   "\x01ACTION\x01" -> ""                "\x01ACTIONS x\x01", "\x01VERSION\x01", "hi" -> nothing
std::optional<std::u16string_view> ActionText(std::u16string_view messageText);

// The message text that carries text as an action: "\x01ACTION " text "\x01".
std::u16string ActionMessage(std::u16string_view text);

// How an action shows in its window: "* " and the nick in bold as in "<nick>" lines, then the text.
std::u16string ActionLine(std::u16string_view nick, std::u16string_view text);

}  // namespace parlix::engine
