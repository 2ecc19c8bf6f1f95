// What the tray icon shows and offers: the attention state of all sessions and the menu entries.
#pragma once

#include "settings/ui_messages.h"

#include <memory>
#include <string_view>
#include <vector>

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {

// The icon variant: nothing new, new lines somewhere, or a line that mentions the user.
enum class TrayAttention { Quiet, Unread, Mention };

// The strongest unread mark of any window of the sessions (server windows included).
TrayAttention AttentionOf(const std::vector<std::shared_ptr<engine::SERVER>>& sessions);

enum class TrayAction { ShowHide, Away, Quit };

struct TrayEntry {
    TrayAction action;
    settings::UiMessage label;
    bool checkable = false;
    bool checked = false;
    friend bool operator==(const TrayEntry&, const TrayEntry&) = default;
};

// The tray menu in order: Show or Hide (after the window's state), Away (ticked while away), Quit.
std::vector<TrayEntry> TrayEntries(bool windowShown, bool away);

// The sessions the server does not have marked away yet: the automatic away leaves alone those
// the user marked with a reason of their own, and so does the return from it.
std::vector<std::shared_ptr<engine::SERVER>> NotYetAway(const std::vector<std::shared_ptr<engine::SERVER>>& sessions);

// Marks the user away with the reason, or back (away false), on every connected session; the
// number of sessions the line went to.
std::size_t SendAway(const std::vector<std::shared_ptr<engine::SERVER>>& sessions, bool away,
                     std::u16string_view reason);

}  // namespace parlix::pages
