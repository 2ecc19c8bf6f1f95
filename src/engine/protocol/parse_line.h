// ParseLine: one received protocol line (UTF-8, without its line end) into a Message.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/protocol/message.h"

namespace parlix::engine {

// Tokens are separated by runs of blank, tab, vertical tab, form feed, CR or LF.
//   ":nick!u@h PRIVMSG #c :hi  there" -> prefix "nick!u@h", command "PRIVMSG",
//                                         params {"#c", "hi  there"} (the trailing text unchanged)
//   "PING :irc.x"                      -> no prefix, command "PING", params {"irc.x"}
//   ":srv 001  me   :Welcome"          -> numeric 1, params {"me", "Welcome"}
//   "" or ":"                          -> empty command (dropped by the handlers)
//   "@time=x;a=b :n PRIVMSG #c :t"    -> tags "time=x;a=b", then as ":n PRIVMSG #c :t"
// Invalid UTF-8 becomes U+FFFD; nothing is cut, whatever the length (but see SplitTags).
Message ParseLine(std::string_view line);
// The same into an existing message, whose strings keep their buffers: the session thread parses
// every received line into a message it reuses, so parsing allocates nothing once they have grown.
void ParseLine(std::string_view line, Message& message);

// A line's tag part and the rest. A line starting with "@" carries tags up to its first blank;
// the rest starts after the blanks that follow. Tags longer than kMaxTagBytes are dropped whole
// (the rest still counts), so a hostile server cannot make every message carry megabytes.
//   "@a=1 :n X"  -> {"a=1", ":n X"}      ":n X" -> {"", ":n X"}      "@a" -> {"a", ""}
struct TaggedLine {
    std::string_view tags;
    std::string_view rest;
};
inline constexpr std::size_t kMaxTagBytes = 8191;
TaggedLine SplitTags(std::string_view line);

// The numeric value of a command word: leading white space is skipped, then an optional sign,
// then decimal digits up to the first non-digit; 0 without digits. "001" -> 1, "PRIVMSG" -> 0,
// "-5" -> -5, "433x" -> 433. Values beyond the int range saturate instead of overflowing.
int NumericValue(std::string_view word);

}  // namespace parlix::engine
