// ReceiveWorker: the thread that connects to a peer and receives one offered file.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "dcc/transfers.h"
#include "engine/net/xsocket.h"

namespace parlix::dcc {

struct PENDING_FILE;

// Owned by its record, which it writes to (bytes received, state, end reason) from its own
// thread. Created and stopped on the UI thread; the destructor stops and joins.
class ReceiveWorker {
public:
    // Starts the thread at once. record must outlive this object. The transfer fails when no
    // byte comes for idleTimeout.
    ReceiveWorker(PENDING_FILE& record, std::u16string localPath, std::chrono::milliseconds idleTimeout,
                  TransferEnded ended);
    ~ReceiveWorker();
    ReceiveWorker(const ReceiveWorker&) = delete;
    ReceiveWorker& operator=(const ReceiveWorker&) = delete;

    // Shuts the connection down from any thread: a connect or receive in progress ends at once.
    void Stop();
    // Stop, then wait for the thread to end. Safe to call repeatedly.
    void StopAndJoin();

private:
    void Run(PENDING_FILE& record, std::u16string localPath, TransferEnded ended);
    EndReason Receive(PENDING_FILE& record, const std::u16string& localPath, TransferEnd& end);

    engine::XSOCKET m_socket;
    std::chrono::milliseconds m_idleTimeout;
    // Set before the socket is shut down, so the worker tells a stop from a peer that went.
    std::atomic<bool> m_stopped{false};
    std::thread m_thread;
};

}  // namespace parlix::dcc
