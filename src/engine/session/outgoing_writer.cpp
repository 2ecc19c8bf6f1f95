// OutgoingWriter: the write loop of one connection.
#include "engine/session/outgoing_writer.h"

#include <string>
#include <utility>

#include "engine/net/xsocket.h"
#include "engine/session/outgoing_queue.h"

namespace parlix::engine {

OutgoingWriter::OutgoingWriter(std::shared_ptr<OutgoingQueue> queue, std::shared_ptr<XSOCKET> socket,
                               std::function<void()> onStall)
    : m_queue(std::move(queue)), m_socket(std::move(socket)), m_onStall(std::move(onStall))
{
    // Attached before the thread runs, so a wait for the queue to empty counts on this writer
    // from the moment it exists.
    m_queue->SetWriterAttached(true);
    m_thread = std::thread([this] { Run(); });
}

OutgoingWriter::~OutgoingWriter()
{
    m_queue->Close();
    m_thread.join();
}

void OutgoingWriter::Run()
{
    std::string line;
    while (m_queue->Take(line)) {
        const bool whole = m_socket->Send(line) == static_cast<int>(line.size());
        m_queue->Written();
        if (whole) continue;
        // Part of a line may be on the wire; nothing after it would be read as meant.
        if (m_socket->SendTimedOut() && m_onStall) m_onStall();
        m_queue->Close();
        m_socket->Close();
        break;
    }
    m_queue->SetWriterAttached(false);
}

}  // namespace parlix::engine
