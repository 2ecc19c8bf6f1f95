// The names pane's entries: prefixes, address text and colours of channel members.
#include "pages/chat/model/nick_list_item.h"

#include "engine/model/irc_window.h"

namespace parlix::pages {

std::u16string NickPrefix(const engine::NICK& nick)
{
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
    engine::ItemColor color{255, 0, 0, 0};
    if (nick.op) {
        color.r = 255;
    } else if (nick.halfop) {
        color.r = 128;
    } else if (nick.voice) {
        color.b = 255;
    }
    if (dark) {
        color.r = 255 - color.r;
        color.g = 255 - color.g;
        color.b = 255 - color.b;
    }
    return color;
}

engine::ListItem NickListItem(const engine::NICK& nick, bool dark)
{
    engine::ListItem item;
    item.Name1 = NickPrefix(nick) + nick.nick;
    item.Name2 = nick.nick;
    item.Name3 = nick.nick + u'!' + nick.user + u'@' + nick.host;
    item.SetColor(NickColor(nick, dark));
    return item;
}

std::vector<engine::ListItem> NamesItems(const engine::CHANNEL* channel, bool dark)
{
    std::vector<engine::ListItem> items;
    if (channel == nullptr) return items;
    items.reserve(channel->nicks.size());
    for (const auto& member : channel->nicks) {
        if (member) items.push_back(NickListItem(*member, dark));
    }
    return items;
}

}  // namespace parlix::pages
