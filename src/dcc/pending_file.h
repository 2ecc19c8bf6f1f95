// PENDING_FILE: one recorded file offer, shared by the files list and its receive worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/nick.h"

namespace parlix::dcc {

class ReceiveWorker;

// The values of PENDING_FILE::state.
enum FileState : int {
    kOffered = 0,    // recorded; also while a worker connects
    kReceiving = 1,  // the worker opened the local file
    kFailed = 2,     // ended incomplete or failed (final)
    kComplete = 3,   // bytes received equal the announced size (final)
};

struct PENDING_FILE {
    engine::NICK sender;
    std::string remoteAddress;  // dotted IPv4 text
    std::int32_t remotePort = 0;
    std::int64_t announcedSize = 0;
    std::u16string remoteFileName;
    // The target chosen by the user; empty until accepted. UI thread only.
    std::u16string localPath;
    // Written by the worker, read by the UI thread while it builds the list.
    std::atomic<std::int64_t> bytesReceived{0};
    std::atomic<int> state{kOffered};
    // The receive worker; null until one is started, never replaced. UI thread only. Declared
    // last so that it is destroyed (stopped and joined) before the fields its thread uses.
    std::shared_ptr<ReceiveWorker> worker;

    // True once a receive worker was started for this record. UI thread.
    bool WorkerStarted() const { return worker != nullptr; }
    // The value that names this record towards the user interface: its address, unique among
    // live records.
    std::uint64_t Identity() const { return reinterpret_cast<std::uintptr_t>(this); }
};

}  // namespace parlix::dcc
