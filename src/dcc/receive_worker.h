// ReceiveWorker: the thread that connects to a peer and receives one offered file.
#pragma once

#include <string>
#include <thread>

#include "dcc/transfers.h"
#include "engine/net/xsocket.h"

namespace parlix::dcc {

struct PENDING_FILE;

// Owned by its record, which it writes to (bytes received, state) from its own thread. Created
// and stopped on the UI thread; the destructor stops and joins.
class ReceiveWorker {
public:
    // Starts the thread at once. record must outlive this object.
    ReceiveWorker(PENDING_FILE& record, std::u16string localPath, RevealFile revealed);
    ~ReceiveWorker();
    ReceiveWorker(const ReceiveWorker&) = delete;
    ReceiveWorker& operator=(const ReceiveWorker&) = delete;

    // Shuts the connection down from any thread: a connect or receive in progress ends at once.
    void Stop();
    // Stop, then wait for the thread to end. Safe to call repeatedly.
    void StopAndJoin();

private:
    void Run(PENDING_FILE& record, std::u16string localPath, RevealFile revealed);

    engine::XSOCKET m_socket;
    std::thread m_thread;
};

}  // namespace parlix::dcc
