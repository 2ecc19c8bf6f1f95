// Paces desktop notifications per window.
#include "app/lib/notification_pacing.h"

namespace parlix::app {

NotificationPacing::NotificationPacing(Clock clock, std::chrono::milliseconds pace)
    : m_clock(std::move(clock)), m_pace(pace)
{
}

bool NotificationPacing::Allow(std::uint64_t session, std::u16string_view window)
{
    const auto now = m_clock();
    // Windows whose pace has run out are forgotten, so the map holds only recent ones.
    std::erase_if(m_last, [&](const auto& entry) { return now - entry.second >= m_pace; });
    return m_last.try_emplace({session, std::u16string(window)}, now).second;
}

}  // namespace parlix::app
