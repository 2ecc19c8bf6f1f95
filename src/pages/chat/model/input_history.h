// Recalling earlier typed lines into the input box with the Up and Down keys.
#pragma once

#include <string>

namespace parlix::engine {
class IRCWINDOWBASE;
}

namespace parlix::pages {

enum class HistoryKey { Up, Down };

// Moves the window's recall cursor one step (Up towards older lines, Down towards newer ones,
// stopping at both ends) and returns what the input box shows then: the recalled line, or the
// empty text once the cursor is back at 0. With three sent lines a, b, c: Up gives c, Up b,
// Down c, Down "" and a further Down "" again.
std::u16string RecallHistory(engine::IRCWINDOWBASE& window, HistoryKey key);

}  // namespace parlix::pages
