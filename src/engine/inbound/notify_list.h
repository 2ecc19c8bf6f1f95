// The notify list followed on each connection: watched by the server, told in words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/message.h"

namespace parlix::engine {

class ChatPageModel;
class SERVER;

// Asks the server to watch the notify list's nicks (MONITOR, else WATCH), once registration is
// complete; says so once when the server can do neither and the list is not empty.
void StartNotifyList(ChatPageModel& page, SERVER& session);
// A reply about watched nicks: "amy is online" / "amy went offline" in the server window and
// where the user is. True when the message was one (it is not shown as received).
bool TakeNotifyReply(ChatPageModel& page, SERVER& session, const Message& message);
// The notify list changed: every registered session watches the new one, and every page
// announces "NotifyList". UI thread.
void RewatchNotifyLists();
// The user's edits of the list from a nick's menu: add the nicks (each unless a listed one is the
// same as the session's server compares nicks, or it holds a separator) or remove every entry
// that is that nick; then save and rewatch. False when the list stays as it was. UI thread.
bool AddToNotifyList(const SERVER& session, const std::vector<std::u16string>& nicks);
bool RemoveFromNotifyList(const SERVER& session, std::u16string_view nick);

}  // namespace parlix::engine
