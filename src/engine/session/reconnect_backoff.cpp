// ReconnectBackoff: doubling waits with jitter, and their reset after a lasting connection.
#include "engine/session/reconnect_backoff.h"

#include <algorithm>
#include <random>
#include <utility>

namespace parlix::engine {

namespace {

double SpreadEvenly()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace

ReconnectBackoff::ReconnectBackoff(ReconnectTiming timing, Clock clock, Random random)
    : m_timing(timing), m_clock(std::move(clock)), m_random(random ? std::move(random) : Random(SpreadEvenly))
{
}

std::chrono::milliseconds ReconnectBackoff::NextDelay()
{
    // Doubling stops at the longest wait, long before the shift could overflow.
    auto base = m_timing.first;
    for (int i = 0; i < m_attempts && base < m_timing.longest; ++i) base *= 2;
    base = std::min(base, m_timing.longest);
    ++m_attempts;
    const double factor = 1.0 + m_timing.jitter * (2.0 * m_random() - 1.0);
    return std::chrono::milliseconds(std::max<long long>(0, static_cast<long long>(base.count() * factor)));
}

void ReconnectBackoff::Registered()
{
    m_registeredAt = m_clock();
}

void ReconnectBackoff::Ended()
{
    if (m_registeredAt && m_clock() - *m_registeredAt >= m_timing.steady) Reset();
    m_registeredAt.reset();
}

void ReconnectBackoff::Reset()
{
    m_attempts = 0;
}

}  // namespace parlix::engine
