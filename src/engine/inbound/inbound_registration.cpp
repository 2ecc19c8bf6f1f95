// Hands the received-message handlers to the session part below, which reaches them through
// InboundHandling. The engine's umbrella target makes the linker keep this file (see
// src/engine/CMakeLists.txt), since nothing calls into it by name.
#include "engine/inbound/history_fetch.h"
#include "engine/inbound/inbound_handler.h"
#include "engine/inbound/own_echo.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/inbound_handling.h"
#include "engine/session/server.h"

namespace parlix::engine {

namespace {

class ReceivedMessageHandlers final : public InboundHandling {
public:
    void Deliver(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames) override
    {
        SERVER* session = page.Session().get();
        // Messages of the server's history are shown when their batch is complete, never handled
        // as live traffic (nothing in them is answered).
        if (session && session->historyBatches.Take(message, page.CurrentLineTime())) {
            for (const HistoryBatch& history : session->historyBatches.TakeFinished()) {
                ShowHistory(page, *session, history);
            }
            return;
        }
        if (session) TakeHistoryFailure(*session, message);
        // Our own messages relayed back settle what is shown already, and are not shown again.
        if (session && TakeOwnEcho(page, *session, message)) return;
        HandleInbound(page, message, line, freshNames);
    }

    void QueryOpened(SERVER& session, IRCWINDOW& query) override { FetchHistory(session, query); }
};

ReceivedMessageHandlers handlers;
struct Registration {
    Registration() { RegisterInbound(handlers); }
} registration;

}  // namespace

}  // namespace parlix::engine

// The symbol the umbrella target asks the linker for, so this file is always linked.
extern "C" void parlix_engine_inbound_registration() {}
