// The one way a protocol line reaches the wire: cut at the first line break or NUL, then CR LF.
#pragma once

#include <string>
#include <string_view>

namespace parlix::engine {

class XSOCKET;

// The line as it goes on the wire: everything before the first CR, LF or NUL, followed by CR LF.
// Cutting (not splitting) matters: a composed line such as "JOIN #a\rQUIT" must never become two
// commands. "PRIVMSG #a :hi\r\nQUIT" -> "PRIVMSG #a :hi\r\n"; "" -> "\r\n".
std::string ToProtocolLine(std::string_view utf8);
// Appends the wire form of utf8 to out (no allocation when out has room).
void AppendProtocolLine(std::string& out, std::string_view utf8);

// Writes ToProtocolLine(utf8) with one Send call, so lines from different threads never mix.
// Nothing is sent when the cut line is empty. True when every byte was accepted.
bool SendProtocolLine(XSOCKET& socket, std::string_view utf8);
// The same for UTF-16 text, converted to UTF-8 first.
bool SendProtocolLine(XSOCKET& socket, std::u16string_view text);

}  // namespace parlix::engine
