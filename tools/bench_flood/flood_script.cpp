// The server side of the flood: the names of a busy channel and the channel traffic it sends.
#include "flood_script.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench_flood {

namespace {

// Zero-pads to at least four digits, so index 7 gives "n0007" and 12345 gives "n12345". JoinReply
// and both traffic builders derive names from here, so the senders in the traffic are nicks the
// names list announced.
std::string MemberName(std::size_t index)
{
    char name[24];  // "n" and up to 20 digits
    std::snprintf(name, sizeof name, "n%04zu", index);
    return name;
}

// A small fixed generator, so every run sends the same bytes.
class Random {
public:
    std::uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped; results
        // stay below 2^24.
        return m_state >> 8;
    }
    // The bound must not be zero, since it is the divisor.
    std::size_t Below(std::size_t bound) { return Next() % bound; }

private:
    std::uint32_t m_state = 12345;
};

// Ends with a blank, so the caller appends the command directly: "n0007" gives
// ":n0007!~n0007@host-n0007.example.net ".
void AppendPrefix(std::string& out, const std::string& nick)
{
    out += ':';
    out += nick;
    out += "!~";
    out += nick;
    out += "@host-";
    out += nick;
    out += ".example.net ";
}

const char* const kWords[] = {"hello",  "the",    "build", "is",    "green", "again", "who",    "broke",
                              "tests?", "merged", "patch", "looks", "good",  "to",    "me",     "later",
                              "coffee", "first",  "ok",    "ship",  "it",    "now",   "reverted", "why"};

// A message with colour, bold and underline codes, like a busy channel carries.
void AppendMessageText(std::string& out, Random& random, std::size_t line)
{
    out += "\x03";
    // Yields colours 2 to 14. The word follows the digits directly, so no entry of kWords may
    // start with a digit, or it would be read as part of the colour number.
    out += std::to_string(2 + random.Below(13));
    out += kWords[random.Below(std::size(kWords))];
    out += "\x03 \x02";
    out += kWords[random.Below(std::size(kWords))];
    out += "\x02 ";
    for (int i = 0; i < 6; ++i) {
        out += kWords[random.Below(std::size(kWords))];
        out += ' ';
    }
    // The underlined line number keeps message texts distinct even when the same words are drawn.
    out += "\x1F#";
    out += std::to_string(line);
    out += "\x1F";
}

}  // namespace

std::string RegistrationReply(std::string_view nick)
{
    std::string out;
    for (const char* numeric : {"001", "002", "003"}) {
        out += ':' + std::string(kServerName) + ' ' + numeric + ' ' + std::string(nick) + " :Welcome to the flood\r\n";
    }
    out += ':' + std::string(kServerName) + " 375 " + std::string(nick) + " :- message of the day\r\n";
    out += ':' + std::string(kServerName) + " 376 " + std::string(nick) + " :End of /MOTD command.\r\n";
    return out;
}

std::string JoinReply(std::string_view nick, std::size_t members)
{
    const std::string me(nick);
    const std::string channel(kChannel);
    const std::string server(kServerName);
    std::string out = ':' + me + "!~" + me + "@127.0.0.1 JOIN " + channel + "\r\n";
    // The literals are split because a hex escape takes every hex digit after it: "\x03" joined to
    // "4busy" would swallow "4b".
    out += ':' + server + " 332 " + me + ' ' + channel + " :\x02" "Flood\x02 test channel \x03" "4busy\x03\r\n";
    std::string names;
    const auto flush = [&] {
        out += ':' + server + " 353 " + me + " = " + channel + " :" + names + "\r\n";
        names.clear();
    };
    for (std::size_t i = 0; i < members; ++i) {
        if (!names.empty()) names += ' ';
        if (i < 20) names += '@';
        else if (i < 70) names += '+';
        names += MemberName(i);
        // Tested after appending, so a list passes 400 characters by at most one name, which
        // leaves room for the numeric's header within IRC's 512-byte line.
        if (names.size() > 400) flush();
    }
    names += " " + me;
    flush();
    out += ':' + server + " 366 " + me + ' ' + channel + " :End of /NAMES list.\r\n";
    return out;
}

// Tracks who is in the channel, so joins, parts and renames stay consistent with JoinReply's names
// for the same member count.
std::string FloodTraffic(std::string_view nick, std::size_t members, std::size_t lines)
{
    std::vector<std::string> present;
    std::vector<std::string> gone;  // members who left and may come back
    for (std::size_t i = 0; i < members; ++i) present.push_back(MemberName(i));
    std::size_t renamed = 0;
    Random random;
    std::string out;
    out.reserve(lines * 110);
    const std::string channel(kChannel);
    for (std::size_t line = 0; line < lines; ++line) {
        // Every draw advances the one generator, so adding or reordering draws changes all the
        // traffic after it.
        const std::size_t roll = random.Below(100);
        const std::size_t who = random.Below(present.size());
        std::string& member = present[who];
        if (roll < 80) {
            AppendPrefix(out, member);
            out += "PRIVMSG " + channel + " :";
            AppendMessageText(out, random, line);
        } else if (roll < 83) {
            AppendPrefix(out, member);
            out += "PRIVMSG " + channel + " :" + std::string(nick) + ": could you look at #" + std::to_string(line);
        } else if (roll < 87 && !gone.empty()) {
            // With nobody gone, rolls 83 to 86 fall through to the leaving branch, or to a rename
            // when too few members are present.
            const std::size_t back = random.Below(gone.size());
            AppendPrefix(out, gone[back]);
            out += "JOIN " + channel;
            // This may reallocate the vector and invalidate the member reference, which this
            // branch must not use afterwards.
            present.push_back(std::move(gone[back]));
            gone[back] = std::move(gone.back());
            gone.pop_back();
        } else if (roll < 91 && present.size() > members / 2) {
            AppendPrefix(out, member);
            // Members leave only while more than half are present: of 1,000, at least 500 stay.
            out += roll < 89 ? "PART " + channel + " :bye" : std::string("QUIT :Ping timeout");
            gone.push_back(std::move(member));
            // The last entry fills the hole, avoiding a shift; the check prevents moving the last
            // entry onto itself.
            if (who + 1 != present.size()) member = std::move(present.back());
            present.pop_back();
        } else if (roll < 94) {
            AppendPrefix(out, member);
            // The prefix above must carry the old nick, so the rename comes after it. The counter
            // never repeats, and "r" keeps new nicks apart from the "n" names.
            member = "r" + std::to_string(renamed++);
            out += "NICK :" + member;
        } else {
            static const char* const kModes[] = {"+o", "-o", "+v", "-v"};
            AppendPrefix(out, present[random.Below(present.size())]);
            out += "MODE " + channel + ' ' + kModes[random.Below(4)] + ' ' + member;
        }
        out += "\r\n";
    }
    return out;
}

std::string PlaybackTraffic(std::size_t members, std::size_t lines, bool batched)
{
    Random random;
    std::string out = batched ? ":" + std::string(kServerName) + " BATCH +play znc.in/playback " + std::string(kChannel) + "\r\n" : "";
    out.reserve(lines * 150);
    const std::string channel(kChannel);
    for (std::size_t line = 0; line < lines; ++line) {
        // A day before the run's date does not matter: a millisecond apart from 2024-05-01 on.
        const std::size_t second = line / 1000;
        char time[80];
        std::snprintf(time, sizeof time, "@%stime=2024-05-01T%02zu:%02zu:%02zu.%03zuZ ", batched ? "batch=play;" : "",
                      second / 3600 % 24, second / 60 % 60, second % 60, line % 1000);
        out += time;
        AppendPrefix(out, MemberName(random.Below(members)));
        out += "PRIVMSG " + channel + " :";
        AppendMessageText(out, random, line);
        out += "\r\n";
    }
    if (batched) out += ":" + std::string(kServerName) + " BATCH -play\r\n";
    return out;
}

}  // namespace bench_flood
