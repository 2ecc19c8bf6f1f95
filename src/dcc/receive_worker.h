// ReceiveWorker: the thread that connects to a peer and receives one offered file.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "dcc/transfers.h"
#include "engine/net/xsocket.h"

namespace parlix::dcc {

struct PENDING_FILE;

// How a worker begins: a new file, or the rest of a partial one once the peer accepted.
struct ResumeStart {
    std::int64_t position = 0;  // the size of the partial file, where the peer is asked to go on
    std::chrono::milliseconds acceptTimeout{0};  // how long the peer may take to accept
};

// A passive offer we answered: the socket we listen at (the worker owns it) and how long the
// peer may take to connect.
struct PassiveListen {
    int fd = -1;
    std::uint16_t port = 0;
    std::chrono::milliseconds timeout{0};
};

// Owned by its record, which it writes to (bytes received, state, end reason) from its own
// thread. Created and stopped on the UI thread; the destructor stops and joins.
//
// A SEND transfer (record.acknowledge) is written to localPath + ".part" and renamed to
// localPath when every byte came, never over a file that appeared there meanwhile; a half file
// therefore never carries the whole file's name. A TSEND transfer is written to localPath.
class ReceiveWorker {
public:
    // Starts the thread at once. record must outlive this object. The transfer fails when no
    // byte comes for idleTimeout. With resume, the worker first waits for ResumeAccepted (up to
    // its acceptTimeout), then appends to the partial file from its position.
    // With passive, the worker waits at its socket for the peer instead of connecting (after the
    // acceptance of a resume, when both are given).
    ReceiveWorker(PENDING_FILE& record, std::u16string localPath, std::chrono::milliseconds idleTimeout,
                  TransferEnded ended, std::optional<ResumeStart> resume = std::nullopt,
                  std::optional<PassiveListen> passive = std::nullopt);
    ~ReceiveWorker();
    ReceiveWorker(const ReceiveWorker&) = delete;
    ReceiveWorker& operator=(const ReceiveWorker&) = delete;

    // Shuts the connection down from any thread: a connect or receive in progress ends at once.
    void Stop();
    // Stop, then wait for the thread to end. Safe to call repeatedly.
    void StopAndJoin();
    // The peer accepted the resume at position (UI thread). False when this worker does not
    // wait for an acceptance (any more).
    bool ResumeAccepted(std::int64_t position);
    // True while the worker waits for the peer to accept its resume.
    bool AwaitingAccept() const;
    // The position a resume asks the peer to go on from; 0 without a resume.
    std::int64_t ResumePosition() const { return m_resume ? m_resume->position : 0; }
    // The port a passive worker listens at; 0 for one that connects.
    std::uint16_t ListenPort() const { return m_passive ? m_passive->port : 0; }

private:
    void Run(PENDING_FILE& record, std::u16string localPath, TransferEnded ended);
    EndReason Receive(PENDING_FILE& record, const std::u16string& localPath, TransferEnd& end);
    EndReason AwaitAccept();
    // Connects to the offer's address, or waits at the passive socket for the peer.
    EndReason Reach(const PENDING_FILE& record);
    int OpenTarget(PENDING_FILE& record, const std::string& path, TransferEnd& end, std::int64_t& received);

    engine::XSOCKET m_socket;
    std::chrono::milliseconds m_idleTimeout;
    // Set before the socket is shut down, so the worker tells a stop from a peer that went.
    std::atomic<bool> m_stopped{false};
    std::optional<ResumeStart> m_resume;
    std::optional<PassiveListen> m_passive;
    mutable std::mutex m_acceptMutex;  // held for one access, never while waiting on the network
    std::condition_variable m_acceptChanged;
    std::optional<std::int64_t> m_acceptedAt;
    bool m_awaiting = false;
    std::thread m_thread;
};

}  // namespace parlix::dcc
