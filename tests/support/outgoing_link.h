// Gives a session connected by hand the outgoing queue and writer a session thread would give it.
#pragma once

#include <memory>
#include <utility>

#include "engine/session/outgoing_queue.h"
#include "engine/session/outgoing_writer.h"
#include "engine/session/server.h"

namespace parlix::test {

// Attaches a new queue to the session and writes it to socket until destroyed (which closes the
// queue; lines not yet written are dropped). Header only: the support library does not link the
// engine.
class OutgoingLink {
public:
    OutgoingLink(engine::SERVER& session, std::shared_ptr<engine::XSOCKET> socket)
        : m_writer(queue, std::move(socket))
    {
        session.SetOutgoing(queue);
    }

    const std::shared_ptr<engine::OutgoingQueue> queue = std::make_shared<engine::OutgoingQueue>();

private:
    engine::OutgoingWriter m_writer;
};

}  // namespace parlix::test
