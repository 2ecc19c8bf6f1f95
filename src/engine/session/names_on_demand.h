// Asking for a channel's names only when it is shown, where the server sends none at our join
// (draft/no-implicit-names): a bouncer attached to many channels is spared a names list for each.
#pragma once

namespace parlix::engine {

class CHANNEL;
class SERVER;

// Sends "NAMES <channel>" when the server sends no names at our join and they were not asked
// for since our latest join of the channel (CHANNEL::namesAsked). UI thread.
void AskNamesOnDemand(SERVER& session, CHANNEL& channel);

}  // namespace parlix::engine
