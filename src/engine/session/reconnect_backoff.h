// ReconnectBackoff: how long to wait before each automatic reconnection attempt.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace parlix::engine {

// The waits of ReconnectBackoff.
struct ReconnectTiming {
    std::chrono::milliseconds first{2000};
    std::chrono::milliseconds longest{300'000};
    double jitter = 0.2;
    std::chrono::milliseconds steady{60'000};
};

// Waits grow from `first`, doubling per attempt up to `longest`, each spread by ±jitter so that
// many clients dropped by the same server do not all come back at once. A connection that stayed
// registered for `steady` or longer starts the next series from `first` again.
//   first 2 s, no jitter: 2 s, 4 s, 8 s, ... 256 s, 300 s, 300 s
class ReconnectBackoff {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // A number in [0, 1), evenly spread.
    using Random = std::function<double()>;

    explicit ReconnectBackoff(ReconnectTiming timing = {}, Clock clock = std::chrono::steady_clock::now,
                              Random random = {});

    // The wait before the next attempt; the one after it is twice as long (before jitter).
    std::chrono::milliseconds NextDelay();
    // The connection has registered now.
    void Registered();
    // The connection ended now: after a registration that lasted `steady`, waits start afresh.
    void Ended();
    // The next wait is `first` again.
    void Reset();
    const ReconnectTiming& Timings() const { return m_timing; }

private:
    ReconnectTiming m_timing;
    Clock m_clock;
    Random m_random;
    int m_attempts = 0;
    std::optional<std::chrono::steady_clock::time_point> m_registeredAt;
};

}  // namespace parlix::engine
