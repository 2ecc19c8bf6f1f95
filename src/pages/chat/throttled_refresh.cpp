// Runs a refresh soon after something changed, but not more often than a set interval.
#include "pages/chat/throttled_refresh.h"

#include <algorithm>

namespace parlix::pages {

ThrottledRefresh::ThrottledRefresh(QObject* owner, int intervalMs, std::function<void()> refresh)
    : m_intervalMs(intervalMs), m_refresh(std::move(refresh))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, owner, [this] { Run(); });
}

void ThrottledRefresh::Request()
{
    if (m_timer.isActive()) return;
    const qint64 elapsed = m_sinceLast.isValid() ? m_sinceLast.elapsed() : m_intervalMs;
    m_timer.start(static_cast<int>(std::max<qint64>(0, m_intervalMs - elapsed)));
}

void ThrottledRefresh::Flush()
{
    if (m_timer.isActive()) Run();
}

void ThrottledRefresh::Run()
{
    m_timer.stop();
    m_sinceLast.restart();
    m_refresh();
}

}  // namespace parlix::pages
