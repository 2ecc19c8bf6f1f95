// Which received lines the ignore list can drop, and how its masks match a sender.
#pragma once

#include <optional>
#include <string_view>

#include "engine/protocol/case_mapping.h"

namespace parlix::engine {

// A line an ignored sender cannot get past: its prefix and what kind of line it is (one of
// settings::IgnoreKind).
struct IgnorableLine {
    std::string_view prefix;  // "bob!b@host", without the ":"
    unsigned kind = 0;
};

// Looks at a received line without its tags (UTF-8) as far as the ignore list needs, before the
// line is parsed or anything acts on it:
//   ":bob!b@h PRIVMSG #c :hi"                   -> "bob!b@h", messages
//   ":bob!b@h PRIVMSG me :\x01" "ACTION waves\x01" -> actions
//   ":bob!b@h PRIVMSG me :\x01" "DCC SEND f ...\x01" -> dcc (TSEND and every other DCC too)
//   ":bob!b@h PRIVMSG me :\x01VERSION\x01"      -> ctcp
//   ":bob!b@h NOTICE me :hi"                     -> notices (CTCP answers included)
//   "PING :x", ":srv 001 me :hi", ":bob JOIN #c" -> nothing
std::optional<IgnorableLine> IgnorableLineOf(std::string_view untagged);

// A mask with "*" (any run) and "?" (any one character) matches the whole prefix, letters folded
// as the server folds them: "Bob!*@*.Example" matches "bob!b@host.example".
bool IgnoreMaskMatches(std::string_view mask, std::string_view prefix, CaseMapping mapping);

}  // namespace parlix::engine
