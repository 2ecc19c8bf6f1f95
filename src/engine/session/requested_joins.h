// RequestedJoins: the channels the user asked to join that the server has not joined us to yet.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {

// Only a join the user asked for shows its window at once. A server, a bouncer or a channel
// redirect may join us to any number of channels without our asking; switching to each of them
// would take the user away from what they were reading, and redrawing for each is what made a
// burst of them freeze the window. So the commands note the JOIN lines the user's actions send
// (typed lines, the join dialog, channel links, scripts and startup commands the user set up),
// and our own JOIN from the server consumes the note of its channel.
//
// Any thread notes (a script may send); the UI thread takes. At most kMaxRequests are kept (the
// oldest go first): a request the server never answers must not stay for good, and a burst of
// forced joins then costs at most this many comparisons each.
class RequestedJoins {
public:
    using SameName = std::function<bool(std::u16string_view, std::u16string_view)>;
    static constexpr std::size_t kMaxRequests = 100;

    // Notes the channels of a JOIN line the user's action sent; "JOIN 0" (leave all) forgets every
    // request; other lines change nothing.
    void Note(std::string_view line);
    // True, once, when the user asked to join channel (names compared with same, the server's
    // case rules); the request is then used up.
    bool Take(std::u16string_view channel, const SameName& same);
    // Forgets every request (a new connection: what was asked of the last one is not answered).
    void Clear();

private:
    std::mutex m_mutex;
    std::vector<std::u16string> m_channels;  // oldest first
};

}  // namespace parlix::engine
