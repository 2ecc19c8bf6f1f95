// TokenBucketPacing: the time a paced line may go out, and the pace the settings ask for.
#include "engine/session/token_bucket_pacing.h"

#include <algorithm>

#include "settings/settings_store.h"

namespace parlix::engine {

// Works out send times from one stored moment: asking changes nothing, and only Sent moves it on,
// so each line sent must be reported there.
TokenBucketPacing::TokenBucketPacing(int burst, std::chrono::milliseconds interval)
    : m_burst(std::max(burst, 1)), m_interval(std::max(interval, std::chrono::milliseconds(0)))
{
}

PacingPolicy::Clock::time_point TokenBucketPacing::NextAllowed(Clock::time_point now)
{
    // Burst 3, interval 2 s, three lines sent at 0: m_emptyAt is 6 s, so the fourth may go at 6 -
    // 2 * 2 = 2 s.
    const Clock::time_point allowed = m_emptyAt - (m_burst - 1) * m_interval;
    return std::max(allowed, now);
}

PacingPolicy::Clock::time_point TokenBucketPacing::NextAllowedForScripts(Clock::time_point now)
{
    if (m_burst < 2) return NextAllowed(now);
    return std::max(m_emptyAt - (m_burst - 2) * m_interval, now);
}

void TokenBucketPacing::Sent(Clock::time_point now, std::size_t)
{
    // Counting from now after a rest keeps idle time from saving up more than one burst.
    m_emptyAt = std::max(m_emptyAt, now) + m_interval;
}

SendPace SendPaceFromSettings()
{
    return {settings::ReadSendBurst(), std::chrono::milliseconds(settings::ReadSendInterval())};
}

}  // namespace parlix::engine
