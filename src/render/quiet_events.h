// Join, part, quit and nick lines told apart from the rest, and a run of them said in one line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::render {

// How the chat shows the comings and goings of a channel (the `QuietJoins` setting).
enum class QuietJoins {
    ShowAll = 0,   // every line as it came
    Condense = 1,  // a run of them as one line: "alice, bob joined · carol left"
    Smart = 2,     // only those of people who spoke in the last minutes (SpokeWithin)
};

enum class EventKind { None, Join, Leave, NickChange };

// A stored display line read as an event, from the formats the engine writes them in:
//   "\x02\x0312 → alice\x02 has joined #c"         ->  Join, nick "alice"
//   "\x02\x0312 ← bob\x02 has quit (bye)"          ->  Leave, nick "bob" (a part or a quit)
//   "\x02\x0312 ⎈ dave\x02 is now known as \x02dan\x02"  ->  NickChange, "dave", newNick "dan"
// Anything else is None, so a message that starts with an arrow stays a message.
struct EventLine {
    EventKind kind = EventKind::None;
    std::string nick;     // UTF-8
    std::string newNick;  // a nick change's new nick
};
EventLine ReadEventLine(std::string_view stored);

// The message line's nick ("<\x02alice\x02> hi", "\x02<me>\x02 hi" and "* \x02alice\x02 waves"),
// empty for any other line.
std::string_view SpeakerOf(std::string_view stored);

// The words of the condensed line in the user's language.
struct CondenseWords {
    std::u16string joined;  // "joined"
    std::u16string left;    // "left"
    std::u16string isNow;   // "is now"
};

// One line for a run of events, in the order each kind first came:
//   alice joined, bob joined, carol left, dave -> dan  ->  "alice, bob joined · carol left · dave is now dan"
// A nick that joins and leaves within the run is named in both.
std::u16string CondensedLine(const std::vector<EventLine>& run, const CondenseWords& words);

}  // namespace parlix::render
