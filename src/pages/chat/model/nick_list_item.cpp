// The names pane's entries: prefixes, address text and colours of channel members.
#include "pages/chat/model/nick_list_item.h"

#include <algorithm>

#include "engine/model/irc_window.h"
#include "render/nick_colour.h"

namespace parlix::pages {

std::u16string NickPrefix(const engine::NICK& nick)
{
    // The server's own status characters win outright and the flags are not consulted: status "@"
    // with voice also set gives "@", not "@+". The flags only matter while status is empty.
    if (!nick.status.empty()) return nick.status;
    std::u16string prefix;
    if (nick.op) prefix += u'@';
    if (nick.voice) prefix += u'+';
    if (nick.owner) prefix += u'.';
    if (nick.halfop) prefix += u'%';
    return prefix;
}

engine::ItemColor NickColor(const engine::NICK& nick, bool dark)
{
    // The first value is alpha, as in ItemColorOf, so this starts as opaque black.
    engine::ItemColor color{255, 0, 0, 0};
    // The first match decides and colours are not mixed: an operator who also has voice is red,
    // with no blue added.
    if (nick.op) {
        color.r = 255;
    } else if (nick.halfop) {
        color.r = 128;
    } else if (nick.voice) {
        color.b = 255;
    }
    // Alpha is left out of the inversion, or the text would turn transparent. A half-operator's
    // 128,0,0 becomes 127,255,255 and voice's 0,0,255 becomes 255,255,0.
    if (dark) {
        color.r = 255 - color.r;
        color.g = 255 - color.g;
        color.b = 255 - color.b;
    }
    return color;
}

namespace {

engine::ItemColor ItemColorOf(render::Colour colour)
{
    return engine::ItemColor{255, colour.r, colour.g, colour.b};
}

engine::ItemColor NamesColor(const engine::NICK& nick, const NamesLook& look)
{
    // Tested before the look is chosen, so being away overrides both the status colours and the
    // nick colours.
    if (nick.away) return ItemColorOf(render::AwayNickColour(look.dark));
    if (!look.nickColours) return NickColor(nick, look.dark);
    return ItemColorOf(render::NickColour(nick.nick, look.ownNick, look.mapping, look.dark));
}

}  // namespace

engine::ListItem NickListItem(const engine::NICK& nick, const NamesLook& look)
{
    engine::ListItem item;
    item.Name1 = NickPrefix(nick) + nick.nick;
    item.Name2 = nick.nick;
    // Joined without checks, so an unknown user and host leave "nick!@". NamesListModel::AddressOf
    // relies on this shape: it skips as many characters as Name2 has, and takes a trailing "@" as
    // an address not yet known.
    item.Name3 = nick.nick + u'!' + nick.user + u'@' + nick.host;
    // NamesListModel::TipOf tells an away member by a non-empty Name4, so it must stay empty for
    // everyone else.
    if (nick.away) {
        item.Name4 = u"away";
        item.Name5 = nick.awayText;
    }
    item.Account = nick.account;
    item.Bot = nick.bot;
    item.SetColor(NamesColor(nick, look));
    return item;
}

engine::ListItem NickListItem(const engine::NICK& nick, bool dark)
{
    return NickListItem(nick, NamesLook{.dark = dark});
}

std::vector<engine::ListItem> NamesItems(const engine::CHANNEL* channel, const engine::ServerSupport& support,
                                         bool dark)
{
    return NamesItems(channel, support, NamesLook{.dark = dark});
}

std::vector<engine::ListItem> NamesItems(const engine::CHANNEL* channel, const engine::ServerSupport& support,
                                         const NamesLook& look)
{
    std::vector<engine::ListItem> items;
    if (channel == nullptr) return items;
    // Sorted here rather than kept sorted in the channel: joins, renames and mode changes leave
    // members where they were, and the pane is rebuilt (throttled) after each of them anyway.
    std::vector<const engine::NICK*> members;
    // Sorting pointers leaves the channel's own order untouched. They are borrowed from the
    // channel and not used after this call.
    members.reserve(channel->nicks.size());
    for (const auto& member : channel->nicks) {
        if (member) members.push_back(member.get());
    }
    // Stable, so members that compare equal keep their order in the channel from one rebuild to
    // the next.
    std::stable_sort(members.begin(), members.end(), [&](const engine::NICK* a, const engine::NICK* b) {
        return engine::NickComesBeforeByRank(*a, *b, support);
    });
    items.reserve(members.size());
    for (const engine::NICK* member : members) items.push_back(NickListItem(*member, look));
    return items;
}

NamesCount CountNames(const engine::CHANNEL* channel, const engine::ServerSupport& support)
{
    NamesCount count;
    if (channel == nullptr) return count;
    // Owners and admins rank above operators and hold their powers too.
    const std::size_t opRank = support.RankOfMode(u'o');
    for (const auto& member : channel->nicks) {
        if (!member) continue;
        ++count.users;
        // A smaller rank is a higher status, and the first status character is the member's
        // highest, so checking that one is enough. Where the server has no "o" mode there is no
        // rank to compare with, and only the flags below count.
        const bool ranked = !member->status.empty() && opRank != engine::ServerSupport::kNoRank &&
                            support.RankOfChar(member->status.front()) <= opRank;
        if (ranked || member->op || member->owner) ++count.ops;
    }
    return count;
}

}  // namespace parlix::pages
