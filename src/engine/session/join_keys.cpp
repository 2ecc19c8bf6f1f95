// JoinKeys: the keys of the JOIN lines sent, by channel.
#include "engine/session/join_keys.h"

#include <algorithm>

#include "engine/protocol/utf_text.h"
#include "engine/session/join_line.h"

namespace parlix::engine {

void JoinKeys::Note(std::string_view line)
{
    const auto join = ParseJoinLine(line);
    if (!join) return;
    std::lock_guard lock(m_mutex);
    if (join->partAll) {
        m_keys.clear();
        return;
    }
    for (std::size_t i = 0; i < join->channels.size(); ++i) {
        std::u16string name = ToUtf16(join->channels[i]);
        std::erase_if(m_keys, [&](const auto& entry) { return entry.first == name; });
        // A join without a key is recorded too: it is the newest for every spelling of the name.
        m_keys.emplace_back(std::move(name), i < join->keys.size() ? ToUtf16(join->keys[i]) : std::u16string());
    }
}

std::u16string JoinKeys::KeyFor(std::u16string_view channel, const SameName& same) const
{
    std::lock_guard lock(m_mutex);
    // The newest entry wins when two spellings of one name were joined.
    const auto found =
        std::find_if(m_keys.rbegin(), m_keys.rend(), [&](const auto& entry) { return same(entry.first, channel); });
    return found == m_keys.rend() ? std::u16string() : found->second;
}

}  // namespace parlix::engine
