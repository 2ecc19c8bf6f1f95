// Stepping through tabs and finding the next one with activity.
#include "pages/chat/model/tab_steps.h"

namespace parlix::pages {

// Does the wrap-around arithmetic for tab switching, which NextActiveTab reuses to visit the other
// tabs in order.
int WrappedTab(int selected, int count, int step)
{
    if (count <= 0) return 0;
    const int index = (selected + step) % count;
    // The remainder keeps the dividend's sign: -1 % 3 is -1, and adding 3 gives 2.
    return index < 0 ? index + count : index;
}

int NextActiveTab(std::span<const int> unread, int selected)
{
    const int count = static_cast<int>(unread.size());
    int best = -1;
    for (int offset = 1; offset < count; ++offset) {
        const int index = WrappedTab(selected, count, offset);
        const int level = unread[static_cast<std::size_t>(index)];
        if (level > 0 && (best < 0 || level > unread[static_cast<std::size_t>(best)])) best = index;
    }
    return best;
}

}  // namespace parlix::pages
