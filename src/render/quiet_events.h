// Join, part, quit and nick lines told apart from the rest, and a run of them said in one line.
#pragma once

#include <cstdint>
#include <functional>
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

// A stored display line read as an event, from the formats the engine writes them in. Today's
// lines are a bold marker and then a whole sentence of the user's language, whose first bold
// word is the nick wherever the language puts it (and a nick change's next bold word the new nick):
//   "\x02\x0312 → \x02\x02alice\x02 has joined #c"          ->  Join, nick "alice"
//   "\x02\x0312 ← \x02غادر \x02bob\x02 (b@h) القناة #c"     ->  Leave, nick "bob" (a part or a quit)
//   "\x02\x0312 ⎈ dave\x02 now known as \x02dan\x02"  ->  NickChange, "dave", newNick "dan"
// Lines of earlier versions, with the nick right after the marker, read the same:
//   "\x02\x0312 → alice\x02 has joined #c", "\x0312 ← \x02bob\x02 has quit (bye)"
// Anything else is None, so a message that starts with an arrow stays a message, and so do the
// notes written after a plain "\x0312 ⎈ " (topics, invitations).
struct EventLine {
    EventKind kind = EventKind::None;
    std::string nick;     // UTF-8
    std::string newNick;  // a nick change's new nick
};
EventLine ReadEventLine(std::string_view stored);

// The message line's nick ("<\x02alice\x02> hi", "\x02<me>\x02 hi" and "* \x02alice\x02 waves"),
// empty for any other line.
std::string_view SpeakerOf(std::string_view stored);

// The sentences of the condensed line in the user's language, whole, so each language orders its
// words itself, and the way it says a list of nicks.
struct CondenseWords {
    std::u16string joined;  // "%1 joined", %1 the list of nicks
    std::u16string left;    // "%1 left"
    std::u16string isNow;   // "%1 is now %2", the old and the new nick
    // "alice, bob and carol" in English, "alice、bob和carol" in Chinese; unset: joined by ", ".
    std::function<std::u16string(const std::vector<std::u16string>&)> list;
};

// One line for a run of events, in the order each kind first came:
//   alice joined, bob joined, carol left, dave -> dan  ->  "alice, bob joined · carol left · dave is now dan"
// A nick that joins and leaves within the run is named in both.
std::u16string CondensedLine(const std::vector<EventLine>& run, const CondenseWords& words);

}  // namespace parlix::render
