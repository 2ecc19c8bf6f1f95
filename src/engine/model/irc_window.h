// The window classes of a session: IRCWINDOWBASE with IRCWINDOW, CHANNEL and QUERY.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ircv3/chat_history.h"
#include "engine/model/nick_list.h"
#include "engine/protocol/nick.h"
#include "engine/store/line_store.h"

namespace parlix::engine {

class ListItem;

// The common part of every window, the server window (SERVER) included. Windows live on the UI
// thread: they are created, changed and read only there, so they need no lock.
class IRCWINDOWBASE {
public:
    IRCWINDOWBASE() = default;
    IRCWINDOWBASE(const IRCWINDOWBASE&) = delete;
    IRCWINDOWBASE& operator=(const IRCWINDOWBASE&) = delete;
    // Virtual so a window reference can be tested for its class at run time.
    virtual ~IRCWINDOWBASE() = default;

    // The servers-page entry that shows a stored server record; unused by chat windows.
    std::shared_ptr<ListItem> listEntry;
    // Display lines, oldest first, each ending in CR LF.
    LineStore lines;
    // Lines typed into this window, and the recall cursor (0 = not recalling).
    std::vector<std::u16string> InputHistory;
    int HistoryPosition = 0;
    // Activity for the window list: 0 nothing new, 1 new lines, 2 new lines with the user's nick.
    int unread = 0;
    // New lines are stored but not drawn while true.
    bool paused = false;
    // The first line the user has not seen, as a LineStore::FirstLineNumber()-based number (so
    // dropping old lines never moves it onto another line); none before the window was left once.
    // Moved when the user leaves the window; a server's read marker may move it too.
    std::optional<std::uint64_t> readMarker;
};

// Why a child window stands idle. It keeps its lines either way, so the user loses nothing;
// a channel the user was kicked from is not joined again by a reconnection.
enum class Inactive : std::uint8_t { No, Disconnected, Kicked };

// A channel or query window.
class IRCWINDOW : public IRCWINDOWBASE {
public:
    explicit IRCWINDOW(std::u16string windowName) : name(std::move(windowName)) {}

    Inactive inactive = Inactive::No;

    // The channel name with its prefix, or the other user's nick.
    std::u16string name;
    // Where the window stands in the history the server keeps (history_fetch.h).
    HistoryMark historyMark;
    HistoryGap historyGap;
    // How far the conversation was read on any of the user's clients, as the server keeps it
    // (draft/read-marker): the time of the last line read. Only ever moves forward.
    std::optional<LineTime> readTime;
};

class CHANNEL : public IRCWINDOW {
public:
    using IRCWINDOW::IRCWINDOW;

    // Empty when no topic is known.
    std::u16string topic;
    // Members: sorted after each names list, joiners appended.
    NickList nicks;
    // The session's names round (SERVER::namesRound) that last filled nicks: a names reply of a
    // later round starts the list afresh, one of the same round adds to it.
    std::uint64_t namesRound = 0;
    // Messages from members so far; each member's NICK::spoke is a value of this count.
    std::uint64_t speeches = 0;
    // Our own join asks WHO once the names are in (joinWhoWanted): where the server answers with
    // chosen fields (WHOX) for the members' hosts, accounts and away states, else only without
    // away-notify, since nobody tells us otherwise who is away. Its replies update the members
    // out of view (joinWhoAsked) until its end, as the user never asked for them.
    bool joinWhoWanted = false;
    bool joinWhoAsked = false;
    // Where the server sends no names at our join (no-implicit-names), they are asked for when
    // the channel is first shown after it; set once asked.
    bool namesAsked = false;
};

class QUERY : public IRCWINDOW {
public:
    using IRCWINDOW::IRCWINDOW;
};

// The window as that class, sharing ownership, or null when it is another kind.
inline std::shared_ptr<CHANNEL> AsChannel(const std::shared_ptr<IRCWINDOW>& window)
{
    return std::dynamic_pointer_cast<CHANNEL>(window);
}
inline std::shared_ptr<QUERY> AsQuery(const std::shared_ptr<IRCWINDOW>& window)
{
    return std::dynamic_pointer_cast<QUERY>(window);
}
inline CHANNEL* AsChannel(IRCWINDOWBASE* window)
{
    return dynamic_cast<CHANNEL*>(window);
}
inline QUERY* AsQuery(IRCWINDOWBASE* window)
{
    return dynamic_cast<QUERY*>(window);
}

}  // namespace parlix::engine
