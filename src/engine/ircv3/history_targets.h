// The conversations the server's history has had activity in (draft/chathistory TARGETS).
#pragma once

#include <optional>
#include <string>

#include "engine/protocol/message.h"
#include "engine/store/line_time.h"

namespace parlix::engine {

// How many conversations one request asks for, and how far back it ever looks.
inline constexpr int kMaxHistoryTargets = 50;
inline constexpr LineTime kHistoryTargetsMaxAge = 7LL * 24 * 3600 * 1000;

// The request for the conversations with activity between from and to, newest first:
//   (1319042451620, 1319042460000, 50)
//     -> "CHATHISTORY TARGETS timestamp=2011-10-19T16:40:51.620Z timestamp=2011-10-19T16:41:00.000Z 50"
std::string HistoryTargetsRequest(LineTime from, LineTime to, int limit);

// One conversation of the reply.
struct HistoryTarget {
    std::u16string name;
    LineTime time = 0;  // its latest message
};

// Reads one line of the reply (the time with or without "timestamp="); nothing for another line:
//   "CHATHISTORY TARGETS bob 2011-10-19T16:40:51.620Z"           -> {bob, 1319042451620}
//   "CHATHISTORY TARGETS #c timestamp=2011-10-19T16:40:51.620Z"  -> {#c, 1319042451620}
//   "CHATHISTORY TARGETS bob", "CHATHISTORY TARGETS bob soon"    -> nothing
std::optional<HistoryTarget> ParseHistoryTarget(const Message& message);

}  // namespace parlix::engine
