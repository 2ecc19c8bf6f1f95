// The notify list followed on each connection: watched by the server, told in words.
#pragma once

#include "engine/protocol/message.h"

namespace parlix::engine {

class ChatPageModel;
class SERVER;

// Asks the server to watch the notify list's nicks (MONITOR, else WATCH), once registration is
// complete; says so once when the server can do neither and the list is not empty.
void StartNotifyList(ChatPageModel& page, SERVER& session);
// A reply about watched nicks: "amy is online" / "amy went offline" in the server window and
// where the user is. True when the message was one (it is not shown as received).
bool TakeNotifyReply(ChatPageModel& page, SERVER& session, const Message& message);
// The notify list changed: every registered session watches the new one. UI thread.
void RewatchNotifyLists();

}  // namespace parlix::engine
