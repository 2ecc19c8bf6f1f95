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

// How the names pane colours its entries: with nickColours each nick takes the colour it has
// in the chat (render/nick_colour.h, our own nick its own), else the status colours of NickColor.
struct NamesLook {
    bool dark = false;
    bool nickColours = false;
    std::u16string ownNick{};
    engine::CaseMapping mapping = engine::CaseMapping::Rfc1459;
};

// Name1 prefix and nick, Name2 the nick, Name3 "nick!user@host" (unknown parts empty). An away
// member is grey in either look, with Name4 "away" and Name5 the reason (empty when unknown).
// Account and Bot are the member's.
engine::ListItem NickListItem(const engine::NICK& nick, bool dark);
engine::ListItem NickListItem(const engine::NICK& nick, const NamesLook& look);

// One item per member of the channel, highest status first in the server's PREFIX order, then by
// name as the server compares names; empty without a channel.
std::vector<engine::ListItem> NamesItems(const engine::CHANNEL* channel, const engine::ServerSupport& support,
                                         bool dark);
std::vector<engine::ListItem> NamesItems(const engine::CHANNEL* channel, const engine::ServerSupport& support,
                                         const NamesLook& look);

// The names pane's header: members, and operators with those ranked above them (owners, admins).
struct NamesCount {
    std::size_t users = 0;
    std::size_t ops = 0;
};
NamesCount CountNames(const engine::CHANNEL* channel, const engine::ServerSupport& support);

}  // namespace parlix::pages
