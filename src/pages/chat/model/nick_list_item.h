// The names pane's entries: one list item per channel member with its prefixes and colour.
#pragma once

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

// One item per member of the channel, in the channel's order; empty without a channel.
std::vector<engine::ListItem> NamesItems(const engine::CHANNEL* channel, bool dark);

}  // namespace parlix::pages
