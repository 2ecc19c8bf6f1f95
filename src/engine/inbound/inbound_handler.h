// HandleMessage: applies one received message to a chat page's session (UI thread).
#pragma once

#include <string_view>

#include "engine/protocol/message.h"

namespace parlix::engine {

class ChatPageModel;

// Numeric replies (numeric > 0) go to HandleNumeric with the same arguments. Named commands are
// compared exactly (servers send them in upper case) and change the window model, send the CTCP
// replies and show their display lines; anything else is dropped silently. line is the stripped
// received line (UTF-8), used only by numeric replies; freshNames is the connection's names-reply
// state. PING is not answered here: the session thread answers it as soon as it reads it, so a
// busy UI thread never delays the answer and no PING is answered twice.
// Runs on the UI thread; does nothing when the page has no session.
void HandleMessage(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames);

// What a chat page calls for every live message it receives (through InboundHandling): the same
// as HandleMessage. PING never arrives here: the session thread answers it.
void HandleInbound(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames);

}  // namespace parlix::engine
