// Fetching and showing the history a server keeps for channels and queries (UI thread).
#pragma once

#include <string_view>

#include "engine/ircv3/chat_history.h"
#include "engine/store/line_time.h"

namespace parlix::engine {

class ChatPageModel;
class IRCWINDOW;
class SERVER;

// Asks the server for the window's history when it keeps history for us (draft/chathistory with
// batch enabled): the latest messages on the first open, after a reconnect only those after the
// newest line the window has from the server. Nothing when the server keeps none, the setting is
// 0, or a fetch for the window is still out. The number of messages comes from the settings (100
// by default); the server's CHATHISTORY limit caps it.
void FetchHistory(SERVER& session, IRCWINDOW& window);

// A live message was shown in window at time: it is the window's newest from the server, and
// does not come again from a fetch that is out.
void NoteLiveMessage(IRCWINDOW& window, const Message& message, LineTime time);

// The user sent text to window (shown there at once): it is not shown again when it comes back
// from the server's history.
void NoteOwnMessage(IRCWINDOW& window, std::u16string_view text);

// The fetch of window is over: the mark moves to the newest live message seen meanwhile.
void EndFetch(IRCWINDOW& window);

// A "FAIL CHATHISTORY ..." reply ends the fetch of the window it names.
void TakeHistoryFailure(SERVER& session, const Message& message);

// Shows a finished history batch in its window, oldest first, each line with its own time, and
// leaves out what the window has already. Only messages are shown (PRIVMSG and ACTION; notices
// are shown where they arrived, not in their target's window):
// nothing in history is answered or acted on. Of a batch longer than the fetch asked for, only
// the newest asked-for messages are shown; one line before them says how many were left out.
void ShowHistory(ChatPageModel& page, SERVER& session, const HistoryBatch& batch);

}  // namespace parlix::engine
