// SendWorker: the thread that serves one file we offered with "DCC SEND" to the first peer
// that connects.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "dcc/transfers.h"

namespace parlix::dcc {

struct PENDING_FILE;

// Owned by its record, which it writes to (bytes acknowledged, state, end reason) from its own
// thread. Created and stopped on the UI thread; the destructor stops and joins.
//
// The receiver acknowledges the bytes it has as a 32-bit count after every read; the transfer
// is complete when that count reaches the file's size (counted on past 4 GiB, where the count
// wraps), so a file is only reported sent once the peer has all of it.
class SendWorker {
public:
    // Listens at once on bindAddress (numeric IPv4 or IPv6 text) at a free port; the thread
    // then waits up to listenTimeout for one connection, and the transfer fails when the peer
    // neither takes nor acknowledges a byte for idleTimeout. Without a listening socket
    // (Listening() false) no thread runs and ended is never called. record must outlive this.
    SendWorker(PENDING_FILE& record, std::string bindAddress, std::chrono::milliseconds listenTimeout,
               std::chrono::milliseconds idleTimeout, TransferEnded ended);
    ~SendWorker();
    SendWorker(const SendWorker&) = delete;
    SendWorker& operator=(const SendWorker&) = delete;

    bool Listening() const { return m_port != 0; }
    // The port the offer names; 0 without a listening socket.
    std::uint16_t Port() const { return m_port; }
    // The receiver asked to go on from position (a "DCC RESUME"; UI thread): the connection that
    // comes sends the file from there. False once a peer connected, or past the file's end; the
    // caller answers with "DCC ACCEPT" only after true, so the peer never connects before.
    bool ResumeFrom(std::int64_t position, std::int64_t size);
    // Ends a wait for the peer or the transfer at once, from any thread.
    void Stop();
    // Stop, then wait for the thread to end. Safe to call repeatedly.
    void StopAndJoin();

private:
    void Run(PENDING_FILE& record, TransferEnded ended);
    EndReason Serve(PENDING_FILE& record, TransferEnd& end);
    EndReason Stream(PENDING_FILE& record, int connection, int file, std::int64_t start);
    // Marks the transfer as begun (no resume is taken any more); the position to send from.
    std::int64_t Begin();
    // Polls fd for events and the stop descriptor: the events that came, 0 on time-out, -1 on
    // stop or error.
    int Wait(int fd, short events, std::chrono::milliseconds timeout) const;

    std::chrono::milliseconds m_listenTimeout;
    std::chrono::milliseconds m_idleTimeout;
    int m_listenFd = -1;
    int m_stopFd = -1;  // eventfd: written by Stop, so every wait ends at once
    std::uint16_t m_port = 0;
    std::mutex m_startMutex;  // held for one access
    bool m_begun = false;
    std::int64_t m_start = 0;
    std::thread m_thread;
};

}  // namespace parlix::dcc
