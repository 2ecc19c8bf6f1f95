// How often one window may raise a desktop notification: at most once per pace.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace parlix::app {

// A busy channel that names the user in every line would otherwise fill the desktop with
// notifications. Windows are told apart by their session's handle and their name.
class NotificationPacing {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kPace{5000};

    explicit NotificationPacing(Clock clock = std::chrono::steady_clock::now, std::chrono::milliseconds pace = kPace);

    // True when the window raised none within the pace; it then counts as having raised one now.
    bool Allow(std::uint64_t session, std::u16string_view window);

private:
    Clock m_clock;
    std::chrono::milliseconds m_pace;
    std::map<std::pair<std::uint64_t, std::u16string>, std::chrono::steady_clock::time_point> m_last;
};

}  // namespace parlix::app
