// Our own messages coming back from the server (echo-message), and its answers to them.
#pragma once

#include "engine/protocol/message.h"

namespace parlix::engine {

class ChatPageModel;
class SERVER;

// Takes a received message that settles one of our pending messages (PendingEchoes): the echo
// of it (or an ACK) marks its line as sent and is not shown again; an error reply carrying its
// label (a numeric from 400 to 599, FAIL) marks the line refused and says why beneath it. The
// markers of labelled batches are taken too. False for everything else, an answer to a label we
// never sent or settled already among it: that is handled as it would be without labels.
bool TakeOwnEcho(ChatPageModel& page, SERVER& session, const Message& message);

}  // namespace parlix::engine
