// The search over every window of every open session: hits, their status line, finding a hit again.
#pragma once

#include "engine/store/line_time.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {
class IRCWINDOW;
class SERVER;
}  // namespace parlix::engine

namespace parlix::pages {

// More hits than this are counted but not listed: a list of a million rows helps nobody.
inline constexpr std::size_t kMaxSearchHits = 10000;

// One matching line. The hit holds its session and window weakly: either may be closed while the
// results are on show, and the hit must then say so instead of naming a stranger's line.
struct SearchHit {
    std::weak_ptr<engine::SERVER> session;
    std::weak_ptr<engine::IRCWINDOW> window;  // empty for the server window
    bool serverWindow = false;
    // The line's number in its window (LineStore::FirstLineNumber() plus its index), which
    // stays the same when the window drops its oldest lines.
    std::uint64_t line = 0;
    engine::LineTime time = 0;
    std::u16string windowName;  // "network / #channel", the network alone for the server window
    std::string text;           // the line as plain UTF-8 on one row (codes out, breaks as spaces)
};

struct SearchResults {
    std::vector<SearchHit> hits;  // newest first, at most the cap
    std::size_t total = 0;        // every match, listed or not
};

// Looks for the query (plain text, letter case ignored, see render::TextSearch) in every stored
// line of every window of the sessions: the server window first, then the channels and queries.
// Lists the newest cap hits, newest first (equal times in session and window order, the later
// line first). UI thread: the windows live there. An empty query finds nothing.
SearchResults SearchWindows(const std::vector<std::shared_ptr<engine::SERVER>>& sessions, std::string_view utf8Query,
                            std::size_t cap = kMaxSearchHits);

// The status line: "No hits", "1 hit", "%1 hits", or "Only the first %1 hits are shown" when
// more matched than were listed.
std::u16string SearchStatus(const SearchResults& results);

// Where a hit can be shown now. problem is empty when it can; otherwise it says why not (the
// session was closed, the window was closed, the window was cleared since the search).
struct HitPlace {
    std::shared_ptr<engine::SERVER> session;
    int windowIndex = 0;  // 0 the server window, i >= 1 session->windows[i - 1]
    std::size_t line = 0;
    std::u16string problem;
};

// Finds the hit's line again: its session must still be open, its window still one of the
// session's, and the line of its number still there and the one found (a window's lines are
// appended, cleared or dropped oldest first, and each line number means one line only).
HitPlace LocateHit(const SearchHit& hit);

}  // namespace parlix::pages
