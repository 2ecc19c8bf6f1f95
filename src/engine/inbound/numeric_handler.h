// HandleNumeric: the server's numeric replies (UI thread).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/message.h"
#include "engine/session/server.h"

namespace parlix::engine {

class ChatPageModel;

// Applies a numeric reply: registration (001, 376), what the server supports (005), the message
// of the day (375, 372, 376) and the startup commands, topics (332), names lists (353, 366), the
// nick-in-use retry during registration (433) and the channel list (321, 322, 323). Every other
// reply, and those the table shows, is shown raw: line (the stripped received line, UTF-8) in
// the server window. freshNames is true at the start of a connection and after every reply but
// 353; a 353 that meets it true starts a names round (see OnNames). The message of the day and
// the channel list are bounded (SERVER::kMaxMotdBytes; SERVER::kMaxChannelListEntries and
// kMaxChannelListBytes, with topics cut to kMaxChannelListTopicBytes).
// Does nothing when the page has no session.
void HandleNumeric(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames);

// The session's startup commands ("Auto" text) as the lines to run: cut at every CR, each piece
// trimmed of CR, LF and tab at both ends, empty pieces left out.
//   "JOIN #a\r\n\r\t/msg x hi\t" -> {"JOIN #a", "/msg x hi"}
std::vector<std::u16string> SplitStartupCommands(std::u16string_view text);

// The channel list as one display line (UTF-8, without the final line end of the display):
// "\x15\x01", then per entry "%03i " users, "\x02 ", the channel, " \x02 ", blanks up to 30
// bytes of channel name, the topic and CR LF, then, when entries were left out, "… 12 more
// channels were left out" (in the UI's language) and CR LF, then "\x15\x01".
std::string FormatChannelList(const std::vector<ChannelListEntry>& entries, std::size_t leftOut = 0);

// "nick" and six random decimal digits (100000 to 999999), for retrying a nick in use.
std::u16string RandomRetryNick();

}  // namespace parlix::engine
