// A session of its own for one network of a bouncer that offers its networks.
#pragma once

#include <memory>

namespace parlix::engine {

class SERVER;
struct BouncerNetwork;

// A new session that reaches network through the same bouncer as session: the same address,
// login, TLS, certificate and proxy, bound to the network (BOUNCER BIND at registration) and
// named "<session's name> / <network's name>", so its navigation entry and its chat logs are its
// own. Nothing of the bouncer's own record that belongs to one network is taken: no startup
// commands, no favourite channels (the bouncer joins the network's channels itself).
std::shared_ptr<SERVER> BouncerNetworkSession(const SERVER& session, const BouncerNetwork& network);

}  // namespace parlix::engine
