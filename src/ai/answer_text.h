// What of a model's answer may go out as the user's own messages.
#pragma once

#include <string>
#include <string_view>

namespace parlix::ai {

// The answer (UTF-8) as it is sent: the IRC formatting codes (bold 0x02, colour 0x03, reset
// 0x0F, monospace 0x11, reverse 0x16, italics 0x1D, strike 0x1E, underline 0x1F) are kept, line
// breaks (LF, CR LF, a lone CR) become LF, which still splits the answer into messages, a tab
// becomes a blank, and every other C0 control is removed. So no answer becomes a CTCP request
// in the user's name, and a NUL no longer cuts off the rest:
//   "\x01" "DCC SEND x 1 2 3\x01" -> "DCC SEND x 1 2 3"      "one\0two" -> "onetwo"
std::string SendableAnswer(std::string_view utf8);

// The bytes of one message an answer line may fill: what a server takes after the prefix of a
// message to a nick, with room for a long host name.
inline constexpr std::size_t kAnswerMessageBytes = 400;

// A sendable answer cut to a budget of messages: a line costs one message per started
// kAnswerMessageBytes, blank lines none. Where something is left out, the last line kept ends in
// "…" (cut between characters, never inside one). Trailing blank lines are dropped.
//   "a\nb\nc", 2 messages -> "a\nb…"
std::string BudgetedAnswer(std::string_view sendable, int messages);

// The messages a sendable answer costs by the same count; a longer text never costs fewer, so a
// growing answer that passed its budget stays past it.
std::size_t AnswerMessages(std::string_view sendable);

}  // namespace parlix::ai
