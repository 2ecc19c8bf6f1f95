// The answer to a server's PING, built from the received bytes.
#pragma once

#include <string>
#include <string_view>

namespace parlix::engine {

// "PONG :" followed by the last parameter of the PING line, byte for byte: a server compares the
// token it sent, so bytes that are not UTF-8 must come back unchanged. Parameters are cut as
// ParseLine cuts them.
//   "PING :irc.x 1"       -> "PONG :irc.x 1"
//   ":s PING a b"         -> "PONG :b"
//   "PING :\xff\xfe"      -> "PONG :\xff\xfe"
//   "PING"                -> "PONG :"
std::string PongReply(std::string_view pingLine);

}  // namespace parlix::engine
