// Who speaks in a display line: the nick or event marker that goes into the chat's nick column.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "render/colour.h"
#include "render/line_element.h"

namespace parlix::render {

// The head of a line as drawn in the nick column and the body as drawn right of it.
struct SpeakerSplit {
    std::u16string column;   // the nick of a message, or the marker of an action or event
    std::u16string nick;     // the nick to colour, where there is one
    bool nickInColumn = false;  // a message; else the nick starts the body (an action, a join)
    std::size_t headLength = 0;  // UTF-16 units of the line's text that the column stands for
};

// Recognises the heads of the lines this program writes, on the parsed elements of a line:
//   "<alice> hi" and "<me> hi" (either bold)   ->  column "alice", body "hi"
//   "* alice waves"                            ->  column "*", body "alice waves"
//   " → alice has joined #c", " ← bob left"    ->  column "→" / "←", body "alice has ..."
//   " ⎈ old now known as new", " ⌘ op MODE"  ->  column "⎈" / "⌘"
// The nick must be bold, as every one of those formats draws it, so a peer's text that starts
// a notice or a raw line with "<x>" is no message of x. Anything else: nothing (drawn whole).
std::optional<SpeakerSplit> SplitSpeaker(const std::vector<LineElement>& elements);

// The elements without the first count UTF-16 units of their text (a rule counts as none).
std::vector<LineElement> DropHead(const std::vector<LineElement>& elements, std::size_t count);

// Text units [0, length) drawn in colour; the elements after them keep theirs.
void ColourStart(std::vector<LineElement>& elements, std::size_t length, Colour colour);

// The plain text of the first count units, as a copy of the line starts ("<alice> ").
std::u16string HeadText(const std::vector<LineElement>& elements, std::size_t count);

}  // namespace parlix::render
