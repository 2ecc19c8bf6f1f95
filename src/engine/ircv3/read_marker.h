// The read marker a server keeps per conversation (draft/read-marker): MARKREAD read and written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/protocol/message.h"
#include "engine/store/line_time.h"

namespace parlix::engine {

// A MARKREAD the server sent: how far the conversation was read, on any of the user's clients.
struct ReadMarker {
    std::u16string target;
    // Nothing when the server knows no marker ("*").
    std::optional<LineTime> time;
};

// Reads a received MARKREAD; nothing for another command or a marker of no known form:
//   "MARKREAD #c timestamp=2024-05-01T10:00:00.000Z" -> {#c, 1714557600000}
//   "MARKREAD bob *"                                  -> {bob, none}
//   "MARKREAD #c", "MARKREAD #c timestamp=yesterday"  -> nothing
std::optional<ReadMarker> ParseReadMarker(const Message& message);

// What we send when the user has read target up to the line of that time:
//   ("#c", 1714557600000) -> "MARKREAD #c timestamp=2024-05-01T10:00:00.000Z"
// Empty for a target that is no single parameter (empty, a space, a leading ":", a line break),
// which would make the line say something else.
std::string ReadMarkerLine(std::u16string_view target, LineTime time);

}  // namespace parlix::engine
