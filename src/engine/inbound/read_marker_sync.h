// Keeping each conversation's unread marker in step with the user's other clients (draft/read-marker).
#pragma once

#include "engine/inbound/inbound_rules.h"

namespace parlix::engine {

class IRCWINDOWBASE;
class SERVER;

// The user has read window to its last line (left it, or the program lost the focus): its unread
// marker moves below that line, and a channel or query on a server that keeps read markers is
// told the time of that line, unless the server knows the conversation was read that far
// already. UI thread.
void MarkWindowRead(SERVER& session, IRCWINDOWBASE& window);

// Places window's unread marker below the last line said at or before its readTime, never above
// where it stands (the user may have read further here than the server knows). Lines keep their
// time to the second, so a line of the same second as the marker counts as read. True when
// nothing is left unread below it. UI thread.
bool PlaceReadMarker(IRCWINDOW& window);

namespace inbound {

// "MARKREAD #c timestamp=...": the conversation was read that far, here or elsewhere. The
// marker moves there; read to its end, the window loses its unread state and the higher modules
// withdraw its notification. A marker for a conversation without a window is not kept, and one
// from the future counts up to the moment it arrived, so lines that come later stay unread.
void OnMarkRead(const Context& c);

}  // namespace inbound
}  // namespace parlix::engine
