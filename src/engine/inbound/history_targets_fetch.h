// Opening, at connect, the queries that had messages while we were away (draft/chathistory TARGETS).
#pragma once

#include "engine/inbound/inbound_rules.h"

namespace parlix::engine {

class SERVER;

// At the welcome, where the server keeps history for us (draft/chathistory with batch): asks
// which conversations had activity since the newest line the session shows (the last day when it
// shows none; never more than kHistoryTargetsMaxAge back), at most kMaxHistoryTargets of them.
// Not on a bouncer's own connection that only lists its networks. UI thread.
void AskHistoryTargets(SERVER& session);

namespace inbound {

// "CHATHISTORY TARGETS bob <time>": a conversation with a nick that had activity opens its
// query, which fetches its history as any newly opened query does, and asks for its read marker
// where the server keeps them. Channels are passed over
// (the server joins us to them), and so are our own nick, names that could not be a nick and
// more than kMaxHistoryTargets per connection.
void OnChatHistory(const Context& c);

}  // namespace inbound
}  // namespace parlix::engine
