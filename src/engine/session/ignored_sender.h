// The session thread's first look at a received line: is it from a sender the user ignores?
#pragma once

#include <string_view>

#include "settings/ignore_list.h"

namespace parlix::engine {

// True when the line (UTF-8, tags removed) is a message, notice, action, CTCP request or DCC
// offer from a sender on the ignore list for that kind. Such a line is dropped before the
// trigger check, so no script, handler, chatbot, file offer or notification ever sees it.
// rules is the ignore list's snapshot (settings::CurrentIgnoreRules), which the session thread
// takes once per read rather than once per line: a flood then costs no settings lock per line,
// and with an empty list no look at the line at all.
bool FromIgnoredSender(std::string_view untagged, const settings::IgnoreRules& rules);

}  // namespace parlix::engine
