// Counting the requests of the last hour.
#include "ai/hourly_limit.h"

#include <algorithm>

namespace parlix::ai {

// Keeps a sliding window: Take records when each request was granted, oldest first, and forgets
// those an hour old before it compares the count with maximum.
bool HourlyLimit::Take(int maximum, Clock::time_point now)
{
    while (!m_taken.empty() && now - m_taken.front() >= kWindow) m_taken.pop_front();
    if (static_cast<long long>(m_taken.size()) >= maximum) return false;
    // Refused calls return earlier and go unrecorded, so they don't prolong the wait.
    m_taken.push_back(now);
    return true;
}

bool HourlyLimit::TellRefusal(Clock::time_point now)
{
    if (m_told && now - *m_told < kWindow) return false;
    m_told = now;
    return true;
}

int HourlyLimit::Taken(Clock::time_point now) const
{
    const auto recent = std::ranges::count_if(m_taken, [&](Clock::time_point taken) { return now - taken < kWindow; });
    return static_cast<int>(recent);
}

}  // namespace parlix::ai
