// SendWorker: the thread that serves one file we offered with "DCC SEND" to the first peer
// that connects, or, offered passively, connects to the peer that answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "dcc/transfers.h"
#include "settings/dcc_setting.h"

namespace parlix::dcc {

struct PENDING_FILE;

// How a send begins and how long it waits.
struct SendSetup {
    // Passive: nothing listens here; the receiver listens and answers with its address and port
    // (PeerListens), and the worker connects there.
    bool passive = false;
    std::string bindAddress;       // not passive: numeric IPv4 or IPv6 text to listen at
    settings::DccPortRange ports;  // not passive: the ports the listening socket may take
    // How long the peer may take to connect (or, passive, to answer); then kEndNobodyCame.
    std::chrono::milliseconds listenTimeout{0};
    // The transfer fails when the peer neither takes nor acknowledges a byte for this long.
    std::chrono::milliseconds idleTimeout{0};
};

// Owned by its record, which it writes to (bytes acknowledged, state, end reason) from its own
// thread. Created and stopped on the UI thread; the destructor stops and joins.
//
// The receiver acknowledges the bytes it has as a 32-bit count after every read; the transfer
// is complete when that count reaches the file's size (counted on past 4 GiB, where the count
// wraps), so a file is only reported sent once the peer has all of it.
class SendWorker {
public:
    // Listens at once (unless passive), then runs its thread. Without a listening socket
    // (Ready() false) no thread runs and ended is never called. record must outlive this.
    SendWorker(PENDING_FILE& record, SendSetup setup, TransferEnded ended);
    ~SendWorker();
    SendWorker(const SendWorker&) = delete;
    SendWorker& operator=(const SendWorker&) = delete;

    // The thread runs: listening, or passive and waiting for the peer's answer.
    bool Ready() const { return m_thread.joinable(); }
    // The port the offer names; 0 when passive or without a listening socket.
    std::uint16_t Port() const { return m_port; }
    // The receiver asked to go on from position (a "DCC RESUME"; UI thread): the connection that
    // comes sends the file from there. False once a peer connected, or past the file's end; the
    // caller answers with "DCC ACCEPT" only after true, so the peer never connects before.
    bool ResumeFrom(std::int64_t position, std::int64_t size);
    // Passive: the receiver listens at address (numeric text) and port (UI thread). False when
    // not passive, or when an answer was taken already: one offer is served once.
    bool PeerListens(const std::string& address, std::uint16_t port);
    // Ends a wait for the peer or the transfer at once, from any thread.
    void Stop();
    // Stop, then wait for the thread to end. Safe to call repeatedly.
    void StopAndJoin();

private:
    void Run(PENDING_FILE& record, TransferEnded ended);
    EndReason Serve(PENDING_FILE& record, TransferEnd& end);
    // The connection to the peer, or -1 with the reason in reason.
    int Accepted(EndReason& reason);
    int Connected(EndReason& reason);
    EndReason Stream(PENDING_FILE& record, int connection, int file, std::int64_t start);
    // Marks the transfer as begun (no resume or answer is taken any more); the position to
    // send from.
    std::int64_t Begin();
    // Polls fd for events and the stop descriptor: the events that came, 0 on time-out, -1 on
    // stop or error.
    int Wait(int fd, short events, std::chrono::milliseconds timeout) const;

    SendSetup m_setup;
    int m_listenFd = -1;
    int m_stopFd = -1;    // eventfd: written by Stop, so every wait ends at once
    int m_answerFd = -1;  // eventfd: written by PeerListens
    std::uint16_t m_port = 0;
    std::mutex m_startMutex;  // held for one access
    bool m_begun = false;
    std::int64_t m_start = 0;
    std::string m_peerAddress;
    std::uint16_t m_peerPort = 0;
    std::thread m_thread;
};

}  // namespace parlix::dcc
