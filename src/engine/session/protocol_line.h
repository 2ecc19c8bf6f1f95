// The one way a protocol line reaches the wire: in its wire form (wire_line.h), through the
// session's outgoing queue.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/protocol/wire_line.h"
#include "engine/session/outgoing_queue.h"

namespace parlix::engine {

class SERVER;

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
