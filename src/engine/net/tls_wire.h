// The plain byte stream a TLS channel reads its records from and writes them to.
#pragma once

#include <chrono>
#include <optional>

namespace parlix::engine {

class TlsWire {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    virtual ~TlsWire() = default;

    // Blocks until bytes arrive and returns how many were placed in buffer (at most capacity),
    // 0 when the peer has closed, -1 on an error or when the deadline passes first.
    virtual int ReadSome(char* buffer, int capacity, Deadline deadline) = 0;
    // Writes every byte; false when the stream stopped taking them.
    virtual bool WriteAll(const char* data, int length) = 0;
    // Waits until a helper connection's descriptor (a revocation fetch) is ready for the poll
    // events: 1 ready, 0 after timeoutMs, -1 on an error or when this stream is closed locally,
    // which ends the wait at once.
    virtual int WaitOtherReady(int fd, short events, int timeoutMs) = 0;
};

}  // namespace parlix::engine
