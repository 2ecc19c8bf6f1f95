// The WHOIS replies as one readable block in the window the user is in.
#pragma once

#include <cstdint>
#include <string>

#include "engine/protocol/message.h"

namespace parlix::engine {

class ChatPageModel;
class SERVER;

// Adds the words line of a WHOIS reply (311, 312, 313, 317, 318, 319, 330, 338, 671, 276) to the
// window the user is in; false for other numerics and for a reply too short to name its nick.
bool ShowWhoisReply(ChatPageModel& page, SERVER& session, const Message& message);

// "93784" -> "1 d 2 h 3 min 4 s"; under a day without the days.
std::u16string DurationText(std::uint64_t seconds);

}  // namespace parlix::engine
