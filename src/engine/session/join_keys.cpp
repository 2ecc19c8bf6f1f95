// JoinKeys: reading the channels and keys of a JOIN line.
#include "engine/session/join_keys.h"

#include <algorithm>
#include <cctype>

#include "engine/protocol/utf_text.h"

namespace parlix::engine {

namespace {

// The next space-separated word of rest, which loses it; a word starting with ':' is the rest.
std::string_view NextWord(std::string_view& rest)
{
    const auto start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return rest = {};
    rest.remove_prefix(start);
    if (rest.front() == ':') return std::exchange(rest, {}).substr(1);
    const auto end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// The comma-separated items of a list: "#a,#b" -> "#a", "#b".
std::vector<std::string_view> Items(std::string_view list)
{
    std::vector<std::string_view> items;
    while (!list.empty()) {
        const auto comma = std::min(list.find(','), list.size());
        items.push_back(list.substr(0, comma));
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return items;
}

bool IsJoin(std::string_view word)
{
    return word.size() == 4 && std::equal(word.begin(), word.end(), "JOIN", [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

void JoinKeys::Note(std::string_view line)
{
    if (!IsJoin(NextWord(line))) return;
    const std::string_view channels = NextWord(line);
    const std::vector<std::string_view> keys = Items(NextWord(line));
    std::lock_guard lock(m_mutex);
    if (channels == "0") {
        m_keys.clear();
        return;
    }
    const std::vector<std::string_view> names = Items(channels);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::u16string name = ToUtf16(names[i]);
        std::erase_if(m_keys, [&](const auto& entry) { return entry.first == name; });
        // A join without a key is recorded too: it is the newest for every spelling of the name.
        m_keys.emplace_back(std::move(name), i < keys.size() ? ToUtf16(keys[i]) : std::u16string());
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
