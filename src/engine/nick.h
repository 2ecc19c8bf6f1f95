// NICK: a user record (channel member, message sender, own identity) and how it is built and ordered.
#pragma once

#include <string>
#include <string_view>

namespace parlix::engine {

struct NICK {
    std::u16string nick;
    std::u16string user;
    // The host name; in a session's own identity this field holds the full name instead.
    std::u16string host;
    bool op = false;
    bool voice = false;
    bool owner = false;
    bool halfop = false;

    bool operator==(const NICK&) const = default;
};

// One blank-separated entry of a names reply. The status characters are taken only in the order
// "@", "+", ".", "%": "@+amy" is op and voice; "+@amy" is voice with the nick "@amy".
NICK NickFromNamesEntry(std::string_view utf8Entry);

// A message prefix without its ":". "nick!user@host" gives the three parts (the nick runs to the
// last "!" before the last "@"); anything else, such as a server name, is the nick alone.
NICK NickFromPrefix(std::string_view utf8Prefix);
NICK NickFromPrefix(std::u16string_view prefix);
// The same into an existing record, reusing its buffers (the parser fills one per received line);
// the flags are cleared. prefix must not point into out.
void AssignFromPrefix(NICK& out, std::u16string_view prefix);

// The order of a channel's nick list: owners, then operators, then half-operators, then voiced
// nicks; within a group by UTF-16 code units (upper-case ASCII before lower-case), shorter first.
bool NickComesBefore(const NICK& a, const NICK& b);

// Exact name match used for every window and nick lookup: same length, same code units.
inline bool NamesMatch(std::u16string_view a, std::u16string_view b)
{
    return a == b;
}

}  // namespace parlix::engine
