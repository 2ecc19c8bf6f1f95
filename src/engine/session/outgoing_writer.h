// OutgoingWriter: the thread that writes one connection's outgoing queue to its socket.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace parlix::engine {

class OutgoingQueue;
class XSOCKET;

// Takes the queue's lines in order and writes each with one Send, so nobody who appends ever
// waits for the network. A write that fails ends the connection: the writer closes the queue and
// the socket, which ends the receive loop of the session. When the failure was the socket's send
// time-out (the peer took no byte for that long), onStall runs first, on the writer thread.
class OutgoingWriter {
public:
    OutgoingWriter(std::shared_ptr<OutgoingQueue> queue, std::shared_ptr<XSOCKET> socket,
                   std::function<void()> onStall = {});
    // Closes the queue and joins the thread. A write blocked at that moment ends when the socket
    // is closed or its send time-out passes, so close the socket first to end at once.
    ~OutgoingWriter();
    OutgoingWriter(const OutgoingWriter&) = delete;
    OutgoingWriter& operator=(const OutgoingWriter&) = delete;

private:
    void Run();

    std::shared_ptr<OutgoingQueue> m_queue;
    std::shared_ptr<XSOCKET> m_socket;
    std::function<void()> m_onStall;
    std::thread m_thread;
};

}  // namespace parlix::engine
