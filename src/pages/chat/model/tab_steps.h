// Which tab the tab-switching keys go to: the next or previous one, or the next with activity.
#pragma once

#include <span>

namespace parlix::pages {

// The tab step tabs from selected among count tabs, wrapping around at either end:
//   (0, 3, -1) -> 2    (2, 3, +1) -> 0
int WrappedTab(int selected, int count, int step);

// The tab with the most unread activity (unread[i]: 0 none, 1 new lines, 2 lines naming the
// user); among equals the first after selected, wrapping around. -1 when no other tab has any.
//   ({0, 1, 2, 1}, 3) -> 2    ({0, 1, 0, 1}, 1) -> 3    ({1, 0}, 0) -> -1
int NextActiveTab(std::span<const int> unread, int selected);

}  // namespace parlix::pages
