// The literal text a trigger pattern demands of every line it matches, read once from the pattern.
#pragma once

#include <string>
#include <string_view>

namespace parlix::scripting {

// Bytes every matching line must hold. Both may be empty (nothing is known); neither is ever
// wrong: the reading gives up on anything it does not fully understand (alternatives, optional
// groups, "(?" constructs other than "(?:", escapes longer than one character, POSIX classes).
//   ":nobody!.* PRIVMSG #x :(.*)"  ->  prefix ":nobody!", required " PRIVMSG #x :"
//   "(^:(.+) 003 (.*)$)"           ->  prefix "",         required " 003 "
//   "ab?c|d"                       ->  nothing (an alternative)
struct TriggerLiterals {
    std::string prefix;    // the line starts with it (patterns are anchored)
    std::string required;  // the longest run the line holds somewhere
};

TriggerLiterals ReadTriggerLiterals(std::string_view pattern);

}  // namespace parlix::scripting
