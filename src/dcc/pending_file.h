// PENDING_FILE: one recorded file offer, shared by the files list and its receive worker.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/nick.h"

namespace parlix::engine {
class SERVER;
}

namespace parlix::dcc {

class ReceiveWorker;
class SendWorker;

// The values of PENDING_FILE::state.
enum FileState : int {
    kOffered = 0,    // recorded; also while a worker connects
    kReceiving = 1,  // the worker opened the local file
    kFailed = 2,     // ended incomplete or failed (final)
    kComplete = 3,   // bytes received equal the announced size (final)
};

// Why a transfer ended; the values of PENDING_FILE::endReason.
enum EndReason : int {
    kNotEnded = 0,
    kEndComplete = 1,       // every announced byte arrived
    kEndStopped = 2,        // cancelled, or the program quits
    kEndNoConnection = 3,   // the peer could not be reached
    kEndNoFile = 4,         // the local file could not be created (endError says why)
    kEndClosedEarly = 5,    // the peer closed, or the connection broke, before the announced size
    kEndNothingArrived = 6,  // no byte came for the idle time
    kEndWriteFailed = 7,    // the file took fewer bytes than it was given: a full disk (endError)
    kEndMoreThanAnnounced = 8,  // the peer went on past the announced size
    kEndResumeNotAccepted = 9,  // asked to resume, the peer did not accept in time
    kEndResumeRefused = 10,     // the peer accepted another position, or the partial file changed
    kEndNobodyCame = 11,        // a file we offered: no peer connected within the listen time
};

// The steady clock as the timing fields keep it.
inline std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct PENDING_FILE {
    engine::NICK sender;
    std::string remoteAddress;  // dotted IPv4 text, or IPv6 text
    std::int32_t remotePort = 0;
    std::int64_t announcedSize = 0;
    std::u16string remoteFileName;
    // A "DCC SEND" offer: the receiver tells the peer how many bytes it has after every read.
    bool acknowledge = false;
    // A passive offer (port 0 and a token): the receiver listens and answers with the offer, its
    // address and port and the token; the sender connects there. Incoming: we listen; outgoing:
    // the peer does. The token is empty for every other offer.
    bool passive = false;
    std::string token;
    // A file we offer: sender is the nick it goes to, remoteFileName the name it was offered as,
    // localPath the file read, bytesReceived the bytes the peer acknowledged.
    bool outgoing = false;
    // When the offer came or was made, in milliseconds since 1970-01-01 00:00 UTC.
    std::int64_t recordedAt = 0;
    // The session whose server window hears about this offer and its transfer; empty when the
    // offer came some other way. UI thread only.
    std::weak_ptr<engine::SERVER> origin;
    // The target chosen by the user; empty until accepted. UI thread only.
    std::u16string localPath;
    // Written by the worker, read by the UI thread while it builds the list.
    std::atomic<std::int64_t> bytesReceived{0};
    std::atomic<int> state{kOffered};
    // Written by the worker before its final state, so a reader that sees the state sees why.
    std::atomic<int> endReason{kNotEnded};
    std::atomic<int> endError{0};  // the errno of kEndNoFile and kEndWriteFailed
    // When bytes began to flow and when the transfer ended (steady-clock nanoseconds, 0 before),
    // and the position it began at (a resume's): the page's speed and time left. Written by the
    // worker before the state they go with.
    std::atomic<std::int64_t> startedAt{0};
    std::atomic<std::int64_t> endedAt{0};
    std::atomic<std::int64_t> startPosition{0};
    // The receive worker; null until one is started, never replaced. UI thread only. Declared
    // last so that it is destroyed (stopped and joined) before the fields its thread uses.
    std::shared_ptr<ReceiveWorker> worker;
    // The send worker of an outgoing record; set with the record, never replaced. UI thread.
    std::shared_ptr<SendWorker> sendWorker;

    // The worker's marks: bytes flow from position on; the transfer ended (its state follows).
    void MarkStarted(std::int64_t position)
    {
        startPosition = position;
        startedAt = SteadyNanoseconds();
        state = kReceiving;
    }
    void MarkEnded(bool complete)
    {
        endedAt = SteadyNanoseconds();
        state = complete ? kComplete : kFailed;
    }

    // True once a worker was started for this record (always for an outgoing one). UI thread.
    bool WorkerStarted() const { return worker != nullptr || sendWorker != nullptr; }
    // The value that names this record towards the user interface: its address, unique among
    // live records.
    std::uint64_t Identity() const { return reinterpret_cast<std::uintptr_t>(this); }
};

// The wall clock, for recordedAt.
inline std::int64_t NowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace parlix::dcc
