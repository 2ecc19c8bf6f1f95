// Moving unread markers as the user's clients read, and telling the server what was read here.
#include "engine/inbound/read_marker_sync.h"

#include <algorithm>

#include "engine/ircv3/read_marker.h"
#include "engine/model/irc_window.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"

namespace parlix::engine {

void MarkWindowRead(SERVER& session, IRCWINDOWBASE& window)
{
    window.readMarker = window.lines.FirstLineNumber() + window.lines.Size();
    auto* conversation = dynamic_cast<IRCWINDOW*>(&window);
    if (!conversation || window.lines.Empty() || !session.HasCapability("draft/read-marker")) return;
    // Lines keep their time to the second; the newest message's own time is finer, and the
    // other clients compare with the times the server gave.
    const LineTime last = std::max(conversation->historyMark.time, window.lines.Time(window.lines.Size() - 1));
    // The server keeps the marker moving forward only; saying less than it knows is noise.
    if (conversation->readTime && last <= *conversation->readTime) return;
    const std::string line = ReadMarkerLine(conversation->name, last);
    if (line.empty()) return;
    conversation->readTime = last;
    // Behind what the user types: a walk through the tabs must never hold up the next message.
    SendProtocolLine(session, line, OutgoingLane::Script);
}

bool PlaceReadMarker(IRCWINDOW& window)
{
    if (!window.readTime) return false;
    const LineStore& lines = window.lines;
    // From the newest back: a marker usually stands near the end, so few lines are looked at.
    std::size_t below = lines.Size();
    while (below > 0 && lines.Time(below - 1) > *window.readTime) --below;
    const std::uint64_t end = lines.FirstLineNumber() + lines.Size();
    const std::uint64_t placed = lines.FirstLineNumber() + below;
    window.readMarker = std::max(window.readMarker.value_or(placed), placed);
    return *window.readMarker >= end;
}

namespace inbound {

void OnMarkRead(const Context& c)
{
    const std::optional<ReadMarker> marker = ParseReadMarker(c.message);
    if (!marker || !marker->time) return;
    const std::shared_ptr<IRCWINDOW> window = LastWindowNamed(c.session, marker->target);
    if (!window) return;
    const LineTime time = std::min(*marker->time, c.page.CurrentArrival());
    if (window->readTime && time <= *window->readTime) return;
    window->readTime = time;
    if (PlaceReadMarker(*window) && window->unread != 0) {
        window->unread = 0;
        c.page.RaisePropertyChanged("WindowList");
        if (SessionHooks* hooks = c.page.Hooks()) hooks->WindowRead(c.page, *window);
    }
    c.page.RaisePropertyChanged("ReadMarker");
}

}  // namespace inbound
}  // namespace parlix::engine
