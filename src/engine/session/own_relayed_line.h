// The session thread's test for a line of ours that a bouncer passes on from another of our clients.
#pragma once

#include <string_view>

namespace parlix::engine {

// True when the line (UTF-8, tags removed) is a message, action, CTCP request or notice whose
// sender is our own nick: a bouncer's self-message from another client of the same user
//   ":amy!a@h PRIVMSG bob :hi" (we are amy)  -> true
//   ":bob!b@h PRIVMSG amy :hi"               -> false
// The user typed it elsewhere, so it is no trigger for a script here: two attached clients
// running the same answering script would otherwise answer each other's lines for ever.
// ownNick is the session's nick snapshot (SERVER::NickSnapshot), which the session thread takes
// once per read rather than once per line: a flood then costs no lock and no copy per line.
bool IsOwnRelayedLine(std::string_view untagged, std::u16string_view ownNick);

}  // namespace parlix::engine
