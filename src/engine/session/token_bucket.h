// TokenBucket: allows a burst of actions, then one per interval.
#pragma once

#include <chrono>
#include <functional>

namespace parlix::engine {

// Holds up to `burst` tokens and gains one every `interval` until it is full again; each action
// takes one. The clock can be replaced (tests step it by hand).
//   TokenBucket bucket{3, 2s};  Take() x3 -> true; Take() -> false; 2 s later Take() -> true
class TokenBucket {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    TokenBucket(int burst, std::chrono::steady_clock::duration interval, Clock clock = std::chrono::steady_clock::now);

    // Takes a token: true when one was left, false when the action must wait.
    bool Take();
    // Uses another clock from now on, with a full bucket.
    void SetClock(Clock clock);

private:
    void Refill(std::chrono::steady_clock::time_point now);

    int m_burst;
    std::chrono::steady_clock::duration m_interval;
    Clock m_clock;
    int m_tokens;
    std::chrono::steady_clock::time_point m_lastRefill;
};

}  // namespace parlix::engine
