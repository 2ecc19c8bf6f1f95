// The cap on requests a chatbot sends to its service in any hour.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace parlix::ai {

// Counts the requests of the last hour. Not thread-safe: the chatbot's worker alone uses it.
class HourlyLimit {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::hours kWindow{1};

    // Takes one request at now when fewer than maximum were taken in the hour before it.
    bool Take(int maximum, Clock::time_point now = Clock::now());
    // A refusal at now should be told: the first one, then at most one per hour, so a busy
    // query cannot fill the server window.
    bool TellRefusal(Clock::time_point now = Clock::now());
    // The requests taken in the hour before now, which the chatbot's toggle shows.
    int Taken(Clock::time_point now = Clock::now()) const;

private:
    std::deque<Clock::time_point> m_taken;
    std::optional<Clock::time_point> m_told;
};

}  // namespace parlix::ai
