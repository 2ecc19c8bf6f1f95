// The server side of the flood: the names of a busy channel and the channel traffic it sends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bench_flood {

// The flooded channel and the server's name in the lines it sends.
inline constexpr std::string_view kChannel = "#flood";
inline constexpr std::string_view kServerName = "bench.local";

// The welcome and the end of the message of the day for nick, so the client registers and runs
// its startup commands (the link's JOIN).
std::string RegistrationReply(std::string_view nick);

// The echo of the client's own JOIN, a topic and the names of `members` nicks (some operators
// and voiced), ending with the end-of-names reply.
std::string JoinReply(std::string_view nick, std::size_t members);

// `lines` lines of channel traffic in a fixed pseudo-random mix: messages with colour and style
// codes (some mentioning nick), joins, parts, quits, nick changes and mode changes. Members that
// leave, rejoin or get renamed are real members, so every line changes what the client shows.
std::string FloodTraffic(std::string_view nick, std::size_t members, std::size_t lines);

// A bouncer's playback of `lines` messages to the channel at attach, each with its time of long
// ago: in one "znc.in/playback" batch, or (batched false) as plain lines, as a bouncer without
// batches sends them.
std::string PlaybackTraffic(std::size_t members, std::size_t lines, bool batched);

}  // namespace bench_flood
