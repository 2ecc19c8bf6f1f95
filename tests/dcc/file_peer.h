// FilePeer: a loopback peer that serves one connection the way an offering client does.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace parlix::dcc::test {

class FilePeer {
public:
    enum class Then {
        Close,      // close after the bytes
        StayOpen,   // keep the connection open and silent until destroyed
        KeepSending,  // send the bytes again and again until the receiver goes away
        // A "DCC SEND" sender that waits for every acknowledgement: sends a block, reads 4-byte
        // counts until one says the block arrived, sends the next; closes after the last one.
        // Without acknowledgements the transfer stalls.
        AwaitAcks,
        // A sender that reads no acknowledgement until it sent everything (in small blocks, with
        // a small receive buffer, so the counts pile up), then reads them up to the last one.
        AcksAtTheEnd,
    };

    // Listens on 127.0.0.1 (::1 with ipv6) at once; serves the first connection from its own
    // thread.
    // ackBase: what the receiver had before this connection (a resume): AwaitAcks then waits for
    // counts from there.
    FilePeer(std::string bytes, Then then, bool ipv6 = false, std::int64_t ackBase = 0);
    ~FilePeer();
    FilePeer(const FilePeer&) = delete;
    FilePeer& operator=(const FilePeer&) = delete;

    std::int32_t Port() const { return m_port; }
    // True once a receiver connected.
    bool Connected() const { return m_connected; }
    // AwaitAcks, AcksAtTheEnd: waits until the peer is done, then every count it read, in order.
    std::vector<std::uint32_t> TakeAcks();

private:
    void Serve();
    void SendAwaitingAcks(int fd);
    void SendThenReadAcks(int fd);

    std::string m_bytes;
    Then m_then;
    std::int64_t m_ackBase = 0;
    int m_listenFd = -1;
    int m_stopFd = -1;  // eventfd that ends the silent wait
    std::int32_t m_port = 0;
    std::atomic<bool> m_connected{false};
    std::vector<std::uint32_t> m_acks;  // the serving thread's until it ends
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens: bound, never listening, so connecting is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::int32_t Port() const { return m_port; }

private:
    int m_fd = -1;
    std::int32_t m_port = 0;
};

}  // namespace parlix::dcc::test
