// Making the session of one bouncer network.
#include "engine/session/bouncer_session.h"

#include "engine/ircv3/bouncer_networks.h"
#include "engine/session/server.h"

namespace parlix::engine {

std::shared_ptr<SERVER> BouncerNetworkSession(const SERVER& session, const BouncerNetwork& network)
{
    std::shared_ptr<SERVER> bound = session.CopyRecord();
    bound->startupCommands.clear();
    bound->favoriteChannels.clear();
    // With this false, JoinFavorites returns before it reads the list.
    bound->joinFavorites = false;
    // StartConnection hands this id to the session thread in SessionStart.
    bound->bouncerNetwork = network.id;
    // A session without a display name lends its host: "irc.x" and the label "net" give "irc.x /
    // net".
    const std::u16string& name = session.displayName.empty() ? session.host : session.displayName;
    bound->displayName = name + u" / " + BouncerNetworkLabel(network);
    return bound;
}

}  // namespace parlix::engine
