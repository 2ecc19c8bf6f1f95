// The names pane's entries: one list item per channel member with its prefixes and colour.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/model/list_item.h"
#include "engine/protocol/nick.h"

namespace parlix::engine {
class CHANNEL;
}

namespace parlix::pages {

// The status characters of a member: those the server uses, highest rank first, as the engine
// keeps them ("~@+" on a server that names "~" for owners); for a member known only by its
// flags, in the order op "@", voice "+", owner ".", halfop "%" (a voiced owner is "+.").
std::u16string NickPrefix(const engine::NICK& nick);

// Black, with red for an operator, else dark red for a half-operator, else blue for voice; an
// owner alone stays black. The dark theme inverts each channel, so plain nicks are white and
// operators cyan.
engine::ItemColor NickColor(const engine::NICK& nick, bool dark);

// Name1 prefix and nick, Name2 the nick, Name3 "nick!user@host" (unknown parts empty).
engine::ListItem NickListItem(const engine::NICK& nick, bool dark);

// One item per member of the channel, highest status first in the server's PREFIX order, then by
// name as the server compares names; empty without a channel.
std::vector<engine::ListItem> NamesItems(const engine::CHANNEL* channel, const engine::ServerSupport& support,
                                         bool dark);

// The names pane's header: members, and operators with those ranked above them (owners, admins).
struct NamesCount {
    std::size_t users = 0;
    std::size_t ops = 0;
};
NamesCount CountNames(const engine::CHANNEL* channel, const engine::ServerSupport& support);

}  // namespace parlix::pages
