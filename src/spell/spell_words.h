// Which ranges of a typed line are words to spell-check: names, addresses and commands are not.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace parlix::spell {

// A word of a line: [start, start + length) in UTF-16 units.
struct WordRange {
    std::size_t start = 0;
    std::size_t length = 0;
    friend bool operator==(const WordRange&, const WordRange&) = default;
};

// Tells whether a text is a nick of the window (the window decides how nicks compare).
using NickTest = std::function<bool(std::u16string_view)>;

// The words of one line of the input box that a dictionary should judge. Left out: nicks (also
// with a status prefix or a trailing ":" or ","), channel names, URLs, host and mail addresses,
// words with digits, single letters and formatting codes. A line starting with "/" is a command:
// only the free text of /me, /say, /away, /quit and (after the target) /msg and /notice is
// checked; the arguments of any other command are names, modes or keys, so none is checked.
std::vector<WordRange> WordsToCheck(std::u16string_view line, const NickTest& isNick);

}  // namespace parlix::spell
