// NICK: a user record (channel member, message sender, own identity) and how it is built and ordered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/protocol/server_support.h"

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
    // The member's statuses in a channel as the server's status characters, highest rank first
    // ("~@+"); the four flags above mirror the statuses of the modes o, v, q and h. Empty for a
    // member without status and outside a channel.
    std::u16string status{};
    // In a channel: when the member last sent a message there, as the channel's count of
    // messages (CHANNEL::speeches) at that moment; 0 when not since the list was filled.
    std::uint64_t spoke = 0;
    // Marked away (AWAY from others under away-notify, a WHO flag "G", a 301 reply), with the
    // reason when the server told it; both cleared when the member comes back.
    bool away = false;
    std::u16string awayText{};
    // The services account the user is logged in to, as the server told it (extended-join,
    // account-notify, the account tag, WHOX, WHOIS); empty when none is known.
    std::u16string account{};
    // The user marked itself as a program (the bot tag on its messages, the server's BOT mode in
    // a WHO reply).
    bool bot = false;

    bool operator==(const NICK&) const = default;
};

// One blank-separated entry of a names reply: every status character in front of the nick is
// taken, in any order and repeated or not ("+@amy" and "@@+amy" are op and voice with the nick
// "amy"). An entry made only of status characters gives an empty nick. The first form uses the
// default statuses ("." "@" "%" "+"). An entry with user and host ("@amy!a@host") fills them in.
NICK NickFromNamesEntry(std::string_view utf8Entry);
NICK NickFromNamesEntry(std::string_view utf8Entry, const ServerSupport& support);

// Gives the member the status of that rank (on) or takes it away, keeping status in rank order
// and the matching flag in step. False when nothing changed.
bool SetStatus(NICK& member, const ServerSupport& support, std::size_t rank, bool on);

// A message prefix without its ":". "nick!user@host" gives the three parts (the nick runs to the
// last "!" before the last "@"); anything else, such as a server name, is the nick alone.
NICK NickFromPrefix(std::string_view utf8Prefix);
NICK NickFromPrefix(std::u16string_view prefix);
// The same into an existing record, reusing its buffers (the parser fills one per received line);
// the flags are cleared. prefix must not point into out.
void AssignFromPrefix(NICK& out, std::u16string_view prefix);

// Names in the order a person looks for them: letters compared as the server folds them
// ("dave" before "User41", "[a]" with "{a}" under rfc1459), a shorter name first; names the
// server holds for one by their code units.
bool NickNameComesBefore(std::u16string_view a, std::u16string_view b, CaseMapping mapping);

// The order of a channel's nick list: owners, then operators, then half-operators, then voiced
// nicks; within a group by NickNameComesBefore with the rfc1459 mapping.
bool NickComesBefore(const NICK& a, const NICK& b);
// The order with a server's statuses: by the highest status held (members without one last),
// then as above with the server's casemapping.
bool NickComesBeforeByRank(const NICK& a, const NICK& b, const ServerSupport& support);

// The most bytes a nick is sent with before the server's 005 says how long nicks may be: the
// length most servers take.
inline constexpr std::size_t kNickBytesBeforeSupport = 30;

// nick cut to at most maxBytes bytes of UTF-8, at a character boundary; a nick that fits comes
// back as it is.   (u"été", 3) -> u"ét"   (u"amy", 30) -> u"amy"
std::u16string CutNick(std::u16string_view nick, std::size_t maxBytes);

// Exact name match: same length, same code units. The received-message handlers compare with the
// server's casemapping instead (case_mapping.h).
inline bool NamesMatch(std::u16string_view a, std::u16string_view b)
{
    return a == b;
}

}  // namespace parlix::engine
