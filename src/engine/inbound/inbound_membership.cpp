// The rules for who is where: JOIN, PART, QUIT, KICK, NICK and CHGHOST.
#include <memory>
#include <vector>

#include "engine/inbound/history_fetch.h"
#include "engine/inbound/inbound_rules.h"
#include "engine/protocol/inbound_format.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/names_on_demand.h"
#include "engine/session/server.h"
#include "settings/ui_messages.h"

namespace parlix::engine::inbound {

namespace {

// The member named oldNick takes newNick. The server lets only one user hold a nick, so a member
// already listed under newNick (someone whose leaving we missed) is dropped first; a change of
// letter case alone renames the member in place.
bool RenameMember(CHANNEL& channel, std::u16string_view oldNick, std::u16string_view newNick)
{
    NICK* member = channel.nicks.Find(oldNick);
    if (member == nullptr) return false;
    const NICK* holder = channel.nicks.Find(newNick);
    if (holder != nullptr && holder != member) channel.nicks.Remove(newNick);
    return channel.nicks.Rename(oldNick, newNick);
}

// " ← amy (a@host) has left #c (bye)", with the join line's head; the reason only when given.
std::u16string LeavingLine(const Context& c, bool quit)
{
    using settings::UiMessage;
    const Message& m = c.message;
    const std::u16string nick = BoldNick(m.source.nick);
    std::u16string mask = m.source.user;
    mask += u'@';
    mask += m.source.host;
    // A QUIT's reason is its only parameter, a PART's the one after the channel.
    const bool hasReason = m.params.size() > (quit ? 0u : 1u) && !m.Last().empty();
    std::u16string sentence;
    if (quit) {
        sentence = hasReason ? settings::FormatUiMessage(UiMessage::QuitLineReason, {nick, mask, m.Last()})
                             : settings::FormatUiMessage(UiMessage::QuitLine, {nick, mask});
    } else {
        sentence = hasReason ? settings::FormatUiMessage(UiMessage::PartLineReason, {nick, mask, m.Param(0), m.Last()})
                             : settings::FormatUiMessage(UiMessage::PartLine, {nick, mask, m.Param(0)});
    }
    return WithEventHead(u"←", sentence);
}

// Someone else left: the channel (PART) or every channel and the query (QUIT) where the nick was
// lose the member and say so. The line is made once, and only when some window shows it.
void OthersLeave(const Context& c, bool quit)
{
    const std::u16string& sender = c.message.source.nick;
    std::u16string line;
    const auto say = [&](const std::shared_ptr<IRCWINDOW>& window) {
        if (line.empty()) line = LeavingLine(c, quit);
        c.page.AddLine(window, line);
    };
    if (!quit) {
        const auto channel = FirstChannelNamed(c.session, c.message.Param(0));
        if (!channel || !RemoveMember(*channel, sender)) return;
        c.page.RaisePropertyChanged("Names");
        say(channel);
        return;
    }
    // Copied: AddLine runs the view, which must not be able to pull a window from under the loop.
    const std::vector<std::shared_ptr<IRCWINDOW>> windows = c.session.windows;
    for (const auto& window : windows) {
        if (CHANNEL* channel = AsChannel(window.get())) {
            if (!RemoveMember(*channel, sender)) continue;
            c.page.RaisePropertyChanged("Names");
            say(window);
        } else if (AsQuery(window.get()) != nullptr && c.session.SameName(window->name, sender)) {
            say(window);
        }
    }
}

}  // namespace

void OnJoin(const Context& c)
{
    // "JOIN #c", or with extended-join "JOIN #c account :Real Name": the channel comes first.
    const std::u16string& channelName = c.message.Param(0);
    if (channelName.empty()) return;
    const std::u16string& sender = c.message.source.nick;
    bool rejoined = false;
    if (IsMe(c.session, sender)) {
        // A window kept from an earlier connection is taken again rather than doubled, so the
        // channel's lines, members and messages all meet in one window after a reconnect.
        std::shared_ptr<CHANNEL> channel = FirstChannelNamed(c.session, channelName);
        if (!channel) {
            channel = std::make_shared<CHANNEL>(channelName);
            channel->nicks.SetCaseMapping(c.session.support.Mapping());
            c.session.windows.push_back(channel);
            c.page.RaisePropertyChanged("WindowList");
        }
        // Names come anew with each join (or, under no-implicit-names, are asked for anew).
        channel->namesAsked = false;
        // Only a join the user asked for takes them there; one the server or a bouncer made
        // opens its tab beside the others (marked by the line below).
        const auto same = [&](std::u16string_view a, std::u16string_view b) { return c.session.SameName(a, b); };
        if (c.session.requestedJoins.Take(channelName, same)) {
            c.page.SelectWindow(c.session.IndexOf(channel.get()), false);
        }
        channel->joinWhoWanted = c.session.support.Whox() || !c.session.HasCapability("away-notify");
        rejoined = channel->inactive != Inactive::No;
        channel->inactive = Inactive::No;
        if (!c.message.source.host.empty()) {
            c.session.ownUser = c.message.source.user;
            c.session.ownHost = c.message.source.host;
        }
    }

    const std::shared_ptr<IRCWINDOW> window = c.session.FindWindow(channelName);
    if (const auto channel = AsChannel(window)) {
        NICK member = c.message.source;
        member.op = member.voice = member.owner = member.halfop = false;
        member.status.clear();
        // extended-join names the account ("*": none) before the full name.
        if (c.session.HasCapability("extended-join") && c.message.params.size() >= 3) {
            member.account = AccountName(c.message.params[1]);
        }
        // Someone who joins holds no status yet; a record left over under that nick (a part we
        // never saw) is replaced, so the nick is listed once.
        channel->nicks.Remove(member.nick);
        channel->nicks.push_back(std::make_shared<NICK>(std::move(member)));
        c.page.RaisePropertyChanged("Names");
    }
    c.page.AddLine(window, WithEventHead(u"→", settings::FormatUiMessage(settings::UiMessage::JoinLine,
                                                                        {BoldNick(sender), channelName})));
    if (rejoined) {
        c.page.AddLine(window, u"\x03" u"12 → " + settings::FormatUiMessage(settings::UiMessage::Rejoined, {channelName}));
    }
    // Our own join (also the rejoin after a reconnect) fetches what the channel said meanwhile,
    // and the names of a channel on screen when the server sends none by itself.
    if (IsMe(c.session, sender)) {
        if (const auto channel = FirstChannelNamed(c.session, channelName)) {
            FetchHistory(c.session, *channel);
            if (ActiveWindow(c.session) == channel) AskNamesOnDemand(c.session, *channel);
        }
    }
}

void OnPartOrQuit(const Context& c, bool quit)
{
    const std::u16string& sender = c.message.source.nick;
    if (IsMe(c.session, sender)) {
        if (quit) {
            if (!c.session.windows.empty()) {
                c.session.windows.clear();
                c.page.RaisePropertyChanged("WindowList");
            }
        } else {
            RemoveChildWindow(c.page, c.session, c.session.FindWindow(c.message.Param(0)).get());
        }
        c.page.SelectWindow(0, false);
        return;
    }

    OthersLeave(c, quit);
}

void OnKick(const Context& c)
{
    const Message& m = c.message;
    if (m.params.size() < 2) return;
    const std::u16string& channelName = m.params[0];
    const std::u16string& kicked = m.params[1];
    // "KICK #c bob" has no reason: its last parameter is the kicked nick.
    const std::u16string reason = m.params.size() > 2 ? m.Last() : std::u16string();
    using settings::UiMessage;
    // The server's own KICK line, as it has always read; without a reason it ends at the nick.
    std::u16string line = FormatLine(u"\x02\x03" u"12%s\x02 KICK %s %s", {m.source.nick, channelName, kicked});
    if (!reason.empty()) line.append(u" ").append(reason);

    if (IsMe(c.session, kicked)) {
        c.page.AddLine(nullptr, line);
        // The window stays with its history, idle, until the user joins again (the channel in
        // the line is a link that does) or closes it.
        const auto channel = FirstChannelNamed(c.session, channelName);
        if (!channel) return;
        channel->inactive = Inactive::Kicked;
        channel->nicks.clear();
        c.page.RaisePropertyChanged("Names");
        c.page.RaisePropertyChanged("WindowList");
        c.page.AddLine(channel, u"\x03" u"04 ← " + (reason.empty() ? settings::FormatUiMessage(UiMessage::KickedFromNoReason,
                                                                                               {channelName, BoldNick(m.source.nick)})
                                                                  : settings::FormatUiMessage(UiMessage::KickedFrom,
                                                                                              {channelName, BoldNick(m.source.nick), reason})));
        return;
    }
    const auto channel = FirstChannelNamed(c.session, channelName);
    if (!channel) return;
    c.page.AddLine(channel, line);
    if (RemoveMember(*channel, kicked)) c.page.RaisePropertyChanged("Names");
}

void OnNick(const Context& c)
{
    const std::u16string& oldNick = c.message.source.nick;
    const std::u16string& newNick = c.message.Last();
    // A NICK without a new nick names nobody: taking it would blank our own nick and members.
    if (newNick.empty()) return;
    if (IsMe(c.session, oldNick)) c.session.SetNick(newNick);

    const std::u16string line = WithEventHead(u"⎈", settings::FormatUiMessage(settings::UiMessage::NickChangeLine,
                                                                             {BoldNick(oldNick), BoldNick(newNick)}));
    // Copied: AddLine runs the view, which must not be able to pull a window from under the loop.
    const std::vector<std::shared_ptr<IRCWINDOW>> windows = c.session.windows;
    for (const auto& window : windows) {
        if (CHANNEL* channel = AsChannel(window.get())) {
            if (RenameMember(*channel, oldNick, newNick)) c.page.AddLine(window, line);
        } else if (AsQuery(window.get()) != nullptr && c.session.SameName(window->name, oldNick)) {
            window->name = newNick;
            c.page.AddLine(window, line);
        }
    }
    c.page.RaisePropertyChanged("Names");
    c.page.RaisePropertyChanged("WindowList");
}

// ":amy!old@host CHGHOST new host.example": the member's user and host change in every channel.
void OnChangeHost(const Context& c)
{
    const Message& m = c.message;
    if (m.params.size() < 2) return;
    const std::u16string& nick = m.source.nick;
    if (IsMe(c.session, nick)) {
        c.session.ownUser = m.params[0];
        c.session.ownHost = m.params[1];
    }
    bool changed = false;
    for (const auto& window : c.session.windows) {
        CHANNEL* channel = AsChannel(window.get());
        NICK* member = channel != nullptr ? FindMember(*channel, nick) : nullptr;
        if (member == nullptr) continue;
        member->user = m.params[0];
        member->host = m.params[1];
        changed = true;
    }
    if (changed) c.page.RaisePropertyChanged("Names");
}

}  // namespace parlix::engine::inbound
