// RequestedJoins: noting the channels of the user's JOIN lines, and using the notes up.
#include "engine/session/requested_joins.h"

#include <algorithm>

#include "engine/protocol/utf_text.h"
#include "engine/session/join_line.h"

namespace parlix::engine {

// Parses before taking the lock, so lines that are not a JOIN never hold up the UI thread's Take.
void RequestedJoins::Note(std::string_view line)
{
    const auto join = ParseJoinLine(line);
    if (!join) return;
    std::lock_guard lock(m_mutex);
    if (join->partAll) {
        m_channels.clear();
        return;
    }
    for (const std::string_view channel : join->channels) {
        if (channel.empty()) continue;
        // At 100 notes the front one, the oldest, makes room, so the 101st request drops the
        // first. Duplicates are kept as notes of their own.
        if (m_channels.size() == kMaxRequests) m_channels.erase(m_channels.begin());
        m_channels.push_back(ToUtf16(channel));
    }
}

bool RequestedJoins::Take(std::u16string_view channel, const SameName& same)
{
    std::lock_guard lock(m_mutex);
    // same runs while the mutex is held, so it must not call back into this object. Only the
    // oldest match is erased: a channel noted twice answers true twice.
    const auto found =
        std::find_if(m_channels.begin(), m_channels.end(), [&](const auto& asked) { return same(asked, channel); });
    if (found == m_channels.end()) return false;
    m_channels.erase(found);
    return true;
}

void RequestedJoins::Clear()
{
    std::lock_guard lock(m_mutex);
    m_channels.clear();
}

}  // namespace parlix::engine
