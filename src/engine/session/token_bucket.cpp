// TokenBucket: a burst of tokens that refills one per interval.
#include "engine/session/token_bucket.h"

#include <algorithm>
#include <utility>

namespace parlix::engine {

TokenBucket::TokenBucket(int burst, std::chrono::steady_clock::duration interval, Clock clock)
    : m_burst(burst), m_interval(interval), m_clock(std::move(clock)), m_tokens(burst), m_lastRefill(m_clock())
{
}

void TokenBucket::SetClock(Clock clock)
{
    m_clock = std::move(clock);
    m_tokens = m_burst;
    m_lastRefill = m_clock();
}

void TokenBucket::Refill(std::chrono::steady_clock::time_point now)
{
    // A full bucket gains nothing: the interval counts from the first token taken.
    if (m_tokens >= m_burst || now <= m_lastRefill) {
        if (m_tokens >= m_burst || now < m_lastRefill) m_lastRefill = now;
        return;
    }
    const auto gained = (now - m_lastRefill) / m_interval;
    if (gained <= 0) return;
    m_tokens = static_cast<int>(std::min<decltype(gained)>(m_burst, m_tokens + gained));
    m_lastRefill += gained * m_interval;
}

bool TokenBucket::Take()
{
    Refill(m_clock());
    if (m_tokens <= 0) return false;
    --m_tokens;
    return true;
}

}  // namespace parlix::engine
