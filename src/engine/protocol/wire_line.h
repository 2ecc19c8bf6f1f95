// A protocol line in its wire form: cut at the first line break or NUL, then CR LF, at most 512
// bytes. Sending it through a session's queue is the session part's (protocol_line.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlix::engine {

// The longest line a server accepts, CR LF included.
inline constexpr std::size_t kMaxProtocolLineBytes = 512;

// The line as it goes on the wire: everything before the first CR, LF or NUL, followed by CR LF.
// Cutting (not splitting) matters: a composed line such as "JOIN #a\rQUIT" must never become two
// commands. "PRIVMSG #a :hi\r\nQUIT" -> "PRIVMSG #a :hi\r\n"; "" -> "\r\n".
std::string ToProtocolLine(std::string_view utf8);
// Appends the wire form of utf8 to out (no allocation when out has room).
void AppendProtocolLine(std::string& out, std::string_view utf8);
// utf8 up to its first CR, LF or NUL: "JOIN #a\rQUIT" -> "JOIN #a".
std::string_view CutAtLineBreak(std::string_view utf8);

}  // namespace parlix::engine
