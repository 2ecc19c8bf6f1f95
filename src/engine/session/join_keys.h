// JoinKeys: the channel keys the user joined with, so that a new connection can join again.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlix::engine {

// Any thread notes the JOIN lines it sends; the UI thread looks keys up when it joins again.
//   "JOIN #a,#b k1"  keeps k1 for #a, forgets any key of #b;  "JOIN 0" forgets them all.
class JoinKeys {
public:
    using SameName = std::function<bool(std::u16string_view, std::u16string_view)>;

    // Takes the keys of an outgoing line when it is a JOIN; other lines change nothing.
    void Note(std::string_view line);
    // The key last joined with, or empty; names compared with same (the server's case rules).
    std::u16string KeyFor(std::u16string_view channel, const SameName& same) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::u16string, std::u16string>> m_keys;  // channel, key (UTF-16)
};

}  // namespace parlix::engine
