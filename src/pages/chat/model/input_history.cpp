// Recalling earlier typed lines into the input box with the Up and Down keys.
#include "pages/chat/model/input_history.h"

#include <algorithm>

#include "engine/model/irc_window.h"

namespace parlix::pages {

std::u16string RecallHistory(engine::IRCWINDOWBASE& window, HistoryKey key)
{
    const int count = static_cast<int>(window.InputHistory.size());
    // A cursor left outside the history (the history was cleared meanwhile) starts at its end.
    int position = std::clamp(window.HistoryPosition, 0, count);
    if (key == HistoryKey::Up && position < count) ++position;
    if (key == HistoryKey::Down && position > 0) --position;
    window.HistoryPosition = position;
    if (position == 0) return {};
    return window.InputHistory[static_cast<std::size_t>(count - position)];
}

}  // namespace parlix::pages
