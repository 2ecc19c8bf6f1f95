// The session thread's test for a line of ours that a bouncer passes on from another of our clients.
#pragma once

#include <string_view>

namespace parlix::engine {

class SERVER;

// True when the line (UTF-8, tags removed) is a message, action, CTCP request or notice whose
// sender is our own nick: a bouncer's self-message from another client of the same user
//   ":amy!a@h PRIVMSG bob :hi" (we are amy)  -> true
//   ":bob!b@h PRIVMSG amy :hi"               -> false
// The user typed it elsewhere, so it is no trigger for a script here: two attached clients
// running the same answering script would otherwise answer each other's lines for ever.
// Session thread; reads the nick snapshot (one brief lock) for a PRIVMSG or NOTICE only.
bool IsOwnRelayedLine(std::string_view untagged, const SERVER& session);

}  // namespace parlix::engine
