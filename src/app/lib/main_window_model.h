// The main window's navigation and theme choice, free of any UI toolkit.
#pragma once

#include "engine/model/list_item.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {
class SERVER;
}

namespace parlix::app {

// Tags of the navigation entries.
inline constexpr std::u16string_view kServersTag = u"Servers";
inline constexpr std::u16string_view kSessionTagPrefix = u"S_";

// What invoking a navigation entry shows.
struct NavigationTarget {
    enum class Kind { Nothing, Servers, Session };
    Kind kind = Kind::Nothing;
    std::shared_ptr<engine::SERVER> session;  // for Kind::Session
};

// "S_" followed by the session's handle in decimal, e.g. "S_12".
std::u16string SessionTag(std::uint64_t handle);

// The main window's bound properties. UI thread only.
class MainWindowModel {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;
    // The number of file offers waiting; none before the files list exists.
    using BadgeCounter = std::function<int()>;

    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }
    void SetBadgeCounter(BadgeCounter counter) { m_badgeCounter = std::move(counter); }
    // Notifies that name changed; an empty name means every property.
    void RaisePropertyChanged(std::string_view name) const;

    // Built anew on every read: the servers entry, then one entry per open session in the
    // order of the session list (Name1 the server's name, Name2 its tag, Ptr its handle).
    std::vector<engine::ListItem> NavigationItems() const;
    // "Servers" shows the servers page; "S_<handle>" the page of that open session; any other
    // tag, or a handle no open session has, shows nothing new.
    NavigationTarget Resolve(std::u16string_view tag) const;

    bool ShowBadge() const { return BadgeValue() > 0; }
    int BadgeValue() const { return m_badgeCounter ? m_badgeCounter() : 0; }

    // The theme button: stores 2 (dark) when `Theme` is 0 or 1, else 1 (light), and saves.
    // Returns the stored value.
    static int ToggleTheme();

private:
    PropertyChanged m_changed;
    BadgeCounter m_badgeCounter;
};

}  // namespace parlix::app
