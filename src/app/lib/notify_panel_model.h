// The side bar's notify list, free of any UI toolkit: per open session, the watched nicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ircv3/notify_watch.h"

namespace parlix::engine {
class ChatPageModel;
}

namespace parlix::app {

// One session's part of the list: its server's row and the nicks under it.
struct NotifyGroup {
    std::uint64_t session = 0;  // the session's handle
    std::u16string name;        // the server's name, as its navigation entry shows it
    std::vector<engine::NotifyWatch::Entry> entries;

    // "Libera: 1 of 3 online", what a screen reader says on the server's row.
    std::u16string Summary() const;
};

// The group of the session a page shows, read from its model ("NotifyList").
NotifyGroup NotifyGroupOf(const engine::ChatPageModel& page);

// "amy is online", "amy is offline" or "Not known whether amy is online": the tooltip and what
// a screen reader says on a nick's row, so the state is never told by colour alone.
std::u16string NotifyEntryText(const engine::NotifyWatch::Entry& entry);

}  // namespace parlix::app
