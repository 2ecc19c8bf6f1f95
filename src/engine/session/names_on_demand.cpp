// Names asked for when a channel is shown.
#include "engine/session/names_on_demand.h"

#include "engine/model/irc_window.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"

namespace parlix::engine {

// Asks the server for a channel's names, and marks them as asked for, where either
// no-implicit-names capability is in force.
void AskNamesOnDemand(SERVER& session, CHANNEL& channel)
{
    // Leaving here keeps the flag as it was, so a later showing can still ask.
    if (channel.namesAsked || channel.inactive != Inactive::No) return;
    if (!session.HasCapability("draft/no-implicit-names") && !session.HasCapability("soju.im/no-implicit-names")) return;
    channel.namesAsked = true;
    SendProtocolLine(session, "NAMES " + ToUtf8(channel.name));
}

}  // namespace parlix::engine
