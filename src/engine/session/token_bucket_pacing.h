// TokenBucketPacing: lets a burst of normal lines out at once, then one line per interval.
#pragma once

#include <chrono>
#include <cstddef>

#include "engine/session/outgoing_queue.h"
#include "settings/settings_keys.h"

namespace parlix::engine {

// How fast a connection sends: `burst` lines at once, then one per interval (0: no pacing).
struct SendPace {
    int burst = settings::keys::kDefaultSendBurst;
    std::chrono::milliseconds interval{settings::keys::kDefaultSendInterval};
};

// The SendBurst and SendInterval settings, each its default when outside its sane range.
SendPace SendPaceFromSettings();

// A token bucket kept as one time: the moment the bucket would be empty again if every line so
// far had been spent at the steady pace. A line may go out while that moment lies less than
// burst intervals ahead, so a rested connection sends `burst` lines at once and then one every
// interval, and quiet time refills the burst.
//   burst 3, interval 2 s, lines at t=0: three go out at 0, the fourth at 2 s, the fifth at 4 s.
class TokenBucketPacing final : public PacingPolicy {
public:
    TokenBucketPacing(int burst, std::chrono::milliseconds interval);
    explicit TokenBucketPacing(SendPace pace) : TokenBucketPacing(pace.burst, pace.interval) {}

    Clock::time_point NextAllowed(Clock::time_point now) override;
    // Script lines leave the bucket's last line to the normal lane, so what the user types and
    // the automatic replies go out at once however many script lines wait (with a burst of one
    // there is nothing to keep).
    Clock::time_point NextAllowedForScripts(Clock::time_point now) override;
    void Sent(Clock::time_point now, std::size_t bytes) override;

    int Burst() const { return m_burst; }

private:
    int m_burst;
    Clock::duration m_interval;
    Clock::time_point m_emptyAt{};  // in the past while the bucket is full
};


}  // namespace parlix::engine
