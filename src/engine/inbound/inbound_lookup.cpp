// Window and member lookups shared by the received-command rules.
#include "engine/inbound/inbound_rules.h"
#include "engine/ircv3/chat_history.h"
#include "engine/model/mention_match.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"

namespace parlix::engine::inbound {

bool IsMe(const SERVER& session, std::u16string_view nick)
{
    return session.SameName(session.Identity().nick, nick);
}

bool IsLive(const Context& c)
{
    return !IsPlayedBack(c.message, c.page.CurrentLineTime(), c.page.CurrentArrival());
}

bool NamesUser(const SERVER& session, const NICK& sender, std::u16string_view text)
{
    // A server's prefix is its name, which holds a dot that no nick may hold.
    const bool server = sender.user.empty() && sender.host.empty() && sender.nick.find(u'.') != std::u16string::npos;
    if (sender.nick.empty() || server || IsMe(session, sender.nick)) return false;
    return HighlightWords().Mentions(text, session.Identity().nick, session.support.Mapping());
}

std::shared_ptr<CHANNEL> FirstChannelNamed(const SERVER& session, std::u16string_view name)
{
    for (const auto& window : session.windows) {
        if (!session.SameName(window->name, name)) continue;
        if (auto channel = AsChannel(window)) return channel;
    }
    return nullptr;
}

bool LooksLikeChannel(std::u16string_view name)
{
    return !name.empty() && std::u16string_view(u"#&+!").find(name.front()) != std::u16string_view::npos;
}

std::shared_ptr<IRCWINDOW> LastWindowNamed(const SERVER& session, std::u16string_view name)
{
    for (auto it = session.windows.rbegin(); it != session.windows.rend(); ++it) {
        if (session.SameName((*it)->name, name)) return *it;
    }
    return nullptr;
}

bool RemoveMember(CHANNEL& channel, std::u16string_view nick)
{
    return channel.nicks.Remove(nick);
}

NICK* FindMember(CHANNEL& channel, std::u16string_view nick)
{
    return channel.nicks.Find(nick);
}

std::u16string BoldNick(std::u16string_view nick)
{
    std::u16string text;
    text.reserve(nick.size() + 2);
    text += u'\x02';
    text += nick;
    text += u'\x02';
    return text;
}

std::u16string EventHead(std::u16string_view marker)
{
    std::u16string head = u"\x02\x03" u"12 ";
    head += marker;
    head += u" \x02";
    return head;
}

std::u16string WithEventHead(std::u16string_view marker, std::u16string_view sentence)
{
    std::u16string line = EventHead(marker);
    // A sentence that starts with a bold nick would end the marker's bold only to start it
    // again: one bold run reads the same and keeps the English lines as they have always been
    // written ("\x02\x0312 → amy\x02 has joined #c"), for logs and scripts that read them.
    if (!sentence.empty() && sentence.front() == u'\x02') {
        line.pop_back();
        sentence.remove_prefix(1);
    }
    line += sentence;
    return line;
}

void RemoveChildWindow(ChatPageModel& page, SERVER& session, const IRCWINDOW* window)
{
    if (window != nullptr && session.RemoveWindow(window)) page.RaisePropertyChanged("WindowList");
}

}  // namespace parlix::engine::inbound
