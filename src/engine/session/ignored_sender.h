// The session thread's first look at a received line: is it from a sender the user ignores?
#pragma once

#include <string_view>

namespace parlix::engine {

// True when the line (UTF-8, tags removed) is a message, notice, action, CTCP request or DCC
// offer from a sender on the ignore list for that kind. Such a line is dropped before the
// trigger check, so no script, handler, chatbot, file offer or notification ever sees it.
// Session thread; takes the settings lock once, briefly, for a PRIVMSG or NOTICE only.
bool FromIgnoredSender(std::string_view untagged);

}  // namespace parlix::engine
