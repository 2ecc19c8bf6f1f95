// The bouncer's networks on its own connection: asked for at the welcome, kept as it reports them.
#pragma once

#include "engine/inbound/inbound_rules.h"

namespace parlix::engine {

class SERVER;

// At the welcome of a connection to a bouncer that offers its networks and is not bound to one:
// the list starts afresh and is asked for (BOUNCER LISTNETWORKS). True when what the page
// offers may have changed (a list was asked for, or one was dropped). UI thread.
bool AskBouncerNetworks(SERVER& session);

namespace inbound {

// "BOUNCER NETWORK ..." lists, adds, changes or removes a network of the session's list (raising
// "BouncerNetworks"); the answers to our ADDNETWORK and DELNETWORK say so in the server window.
// A list past kMaxBouncerNetworks keeps what it has and says once that it is full. The bouncer's
// refusals come as standard replies, which are shown in words.
void OnBouncer(const Context& c);

}  // namespace inbound
}  // namespace parlix::engine
