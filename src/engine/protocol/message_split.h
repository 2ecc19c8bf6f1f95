// Cutting message text that one PRIVMSG or NOTICE cannot carry into several messages.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace parlix::engine {

// The ":nick!user@host " a server puts in front of our message when it relays it to others.
// An empty host means the server has not shown us our mask yet: then the host counts as
// kAssumedHostBytes and the user name one byte more (a server marks an unverified one with "~").
struct SenderMask {
    std::string_view nick;
    std::string_view user;
    std::string_view host;
};

inline constexpr std::size_t kAssumedHostBytes = 63;
// Where a cut looks for a blank: within this many bytes before the limit.
inline constexpr std::size_t kBlankSearchBytes = 40;
// The smallest budget that still fits any character.
inline constexpr std::size_t kMinTextBudget = 4;

// How many bytes of text "<command> <target> :<text>" can carry so that the relayed line
// ":nick!user@host <command> <target> :<text>\r\n" stays within 512 bytes; 0 when nothing fits.
//   ("PRIVMSG", "#a", {"me", "u", "h"}) -> 512 - 2 - 9 - 13 = 488
std::size_t MessageTextBudget(std::string_view command, std::string_view target, const SenderMask& sender);

// Cuts UTF-8 text into pieces of at most budget bytes, in order, never inside a character. When
// a blank lies within the last kBlankSearchBytes bytes before a limit, the cut is made at the
// last such blank, and that blank is left out. Text that fits is one piece (empty text too);
// nothing (an empty list) when it does not fit and budget < kMinTextBudget.
//   ("hello big world", 9) -> {"hello", "big world"}
//   ("\u00e9\u00e9\u00e9", 5) -> {"\u00e9\u00e9", "\u00e9"}   (two bytes each, never split)
std::vector<std::string_view> SplitMessageText(std::string_view text, std::size_t budget);

}  // namespace parlix::engine
