// InboundHandling: what a chat page asks of the received-message handlers, which sit in the part
// above the session (engine/inbound) and register themselves when they are linked.
#pragma once

#include <string_view>

#include "engine/protocol/message.h"

namespace parlix::engine {

class ChatPageModel;
class IRCWINDOW;
class SERVER;

// Called on the UI thread only.
class InboundHandling {
public:
    virtual ~InboundHandling() = default;
    // One message of a read, in the order received: shown, answered or taken into a history
    // batch. line is the stripped received line (UTF-8); freshNames is the connection's
    // names-reply state.
    virtual void Deliver(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames) = 0;
    // The user opened a query: what the server keeps of it is fetched.
    virtual void QueryOpened(SERVER& session, IRCWINDOW& query) = 0;
};

// The handlers in use: the registered ones, or handlers that ignore everything while none are
// (a program that links only the lower parts of the engine).
InboundHandling& Inbound();
// Called once by the inbound part at static initialisation.
void RegisterInbound(InboundHandling& handling);

}  // namespace parlix::engine
