// What the list of a bouncer's networks shows and does: rows in words, open, add and remove.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {

// One row per network the session's bouncer listed, in its order: "Libera on irc.libera.chat
// (connected)", the server and state left out where the bouncer gave none.
std::vector<std::u16string> BouncerNetworkRows(const engine::SERVER& session);

// Whether the session is a bouncer's own connection that lists its networks: the page offers the
// list then.
bool OffersBouncerNetworks(const engine::SERVER& session);

// The session that opens network `index` of the list (BouncerNetworkSession), or null for an
// index out of range.
std::shared_ptr<engine::SERVER> OpenBouncerNetwork(const engine::SERVER& session, std::size_t index);

// Asks the bouncer to remove network `index` (BOUNCER DELNETWORK); its answer, or its refusal in
// words, comes in the server window. False when nothing was sent.
bool RemoveBouncerNetwork(const engine::SERVER& session, std::size_t index);

// Asks the bouncer to add a network with that name (may be empty: the bouncer chooses one) on
// that server address (needed). False when nothing was sent.
bool AddBouncerNetwork(const engine::SERVER& session, std::u16string name, std::u16string host);

}  // namespace parlix::pages
