// The one way a protocol line reaches the wire: cut at the first line break or NUL, then CR LF,
// at most 512 bytes, through the session's outgoing queue.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/outgoing_queue.h"

namespace parlix::engine {

class SERVER;

// The longest line a server accepts, CR LF included.
inline constexpr std::size_t kMaxProtocolLineBytes = 512;

// The line as it goes on the wire: everything before the first CR, LF or NUL, followed by CR LF.
// Cutting (not splitting) matters: a composed line such as "JOIN #a\rQUIT" must never become two
// commands. "PRIVMSG #a :hi\r\nQUIT" -> "PRIVMSG #a :hi\r\n"; "" -> "\r\n".
std::string ToProtocolLine(std::string_view utf8);
// Appends the wire form of utf8 to out (no allocation when out has room).
void AppendProtocolLine(std::string& out, std::string_view utf8);

enum class SendResult {
    Queued,
    Empty,         // nothing was left before the first line break
    TooLong,       // the wire form would pass kMaxProtocolLineBytes
    NotConnected,  // the session has no connection that takes lines
};

// Queues ToProtocolLine(utf8) on the session's outgoing queue, whole; the connection's writer
// sends it. Never waits for the network. owner names the script or answer a script line is for.
// Any thread.
SendResult SendProtocolLine(const SERVER& session, std::string_view utf8,
                            OutgoingLane lane = OutgoingLane::Normal, LineOwner owner = 0);
// The same for UTF-16 text, converted to UTF-8 first.
SendResult SendProtocolLine(const SERVER& session, std::u16string_view text,
                            OutgoingLane lane = OutgoingLane::Normal, LineOwner owner = 0);

// A display line in the UI's language that says why a line was not sent, in red: "Not sent: the
// line is 600 bytes long, the server takes at most 512."
std::u16string TooLongNotice(std::size_t wireBytes);

}  // namespace parlix::engine
