// The nick list's actions: the context menu on the selected nicks and opening a query by double-click.
#include "commands/nick_list_actions.h"

#include "commands/command_environment.h"
#include "commands/command_processor.h"
#include "commands/line_text.h"
#include "engine/inbound/notify_list.h"
#include "engine/model/list_item.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/settings_store.h"

namespace parlix::commands {

using engine::NICK;

namespace {

bool Contains(std::u16string_view text, char16_t c)
{
    return text.find(c) != std::u16string_view::npos;
}

// Name3 carries the address, Name1 the status characters in front of the nick.
NICK NickFromItem(const engine::ListItem& item)
{
    // The prefix supplies nick, user and host; the four status flags are then tested one by one,
    // so Name1 "@+" marks both op and voice.
    NICK nick = engine::NickFromPrefix(std::u16string_view(item.Name3));
    nick.op = Contains(item.Name1, u'@');
    nick.owner = Contains(item.Name1, u'.');
    nick.halfop = Contains(item.Name1, u'%');
    nick.voice = Contains(item.Name1, u'+');
    return nick;
}

// "*!*@host" bans the person wherever they connect from. Without a known host that mask would
// read "*!*@", which servers widen to everyone; the nick is banned instead.
std::u16string BanMask(const NICK& nick)
{
    return nick.host.empty() ? nick.nick + u"!*@*" : u"*!*@" + nick.host;
}

}  // namespace

bool NickListActions::CaptureSelection(std::span<const engine::ListItem> selectedItems)
{
    // Emptied before the session check, so a capture that fails leaves no nicks of an earlier menu
    // behind for the actions to run on.
    m_selected.clear();
    if (!m_page.Session()) return false;
    for (const auto& item : selectedItems) {
        if (item.Name2.empty()) continue;
        NICK nick = NickFromItem(item);
        // With this check done once, BanMask and the line builders below can join nick and host
        // into a command without looking for line breaks again.
        if (HasLineBreak(nick.nick) || HasLineBreak(nick.user) || HasLineBreak(nick.host)) continue;
        m_selected.push_back(std::move(nick));
    }
    return !m_selected.empty();
}

std::vector<std::u16string> NickListActions::ScriptMenu() const
{
    const auto scripts = CurrentScriptCommands();
    // While no script module is registered the submenu is simply empty.
    return scripts ? scripts->CommandNames() : std::vector<std::u16string>{};
}

void NickListActions::PrivateMessage()
{
    if (!m_page.Session()) return;
    for (const auto& nick : m_selected) m_page.OpenQuery(nick.nick);
}

void NickListActions::OpenPrivate(const engine::ListItem& item)
{
    if (m_page.Session() && !item.Name2.empty()) m_page.OpenQuery(item.Name2);
}

void NickListActions::AddToNotifyList()
{
    if (!m_page.Session()) return;
    std::vector<std::u16string> nicks;
    for (const auto& nick : m_selected) nicks.push_back(nick.nick);
    engine::AddToNotifyList(*m_page.Session(), nicks);
}

void NickListActions::Whois()
{
    RunForEachNick([](const NICK& nick) { return u"/WHOIS " + nick.nick; });
}

void NickListActions::CtcpVersion()
{
    // CTCP wraps the request in \x01 bytes. The first escape ends before "V" because that is not a
    // hexadecimal digit; a word starting with A to F would be swallowed by it.
    RunForEachNick([](const NICK& nick) { return u"/MSG " + nick.nick + u" \x01VERSION\x01"; });
}

void NickListActions::CtcpTime()
{
    RunForEachNick([](const NICK& nick) { return u"/MSG " + nick.nick + u" \x01TIME\x01"; });
}

void NickListActions::Kick()
{
    // The name is a copy taken before the loop, so all the kicks go to one channel even if the
    // selected window changes meanwhile.
    const auto channel = SelectedChannelName();
    if (!channel) return;
    // Read once, so every nick of one action gets the same reason; a stored reason with a line
    // break keeps its first line.
    const std::u16string reason(CutAtLineBreak(settings::ReadKickReason()));
    // The colon makes the reason the last parameter of the line, which may then contain blanks.
    RunForEachNick([&](const NICK& nick) { return u"/KICK " + *channel + u" " + nick.nick + u" :" + reason; });
}

void NickListActions::Ban()
{
    const auto channel = SelectedChannelName();
    if (!channel) return;
    // All bans are issued before the first kick, so that a kicked person meets the ban on trying
    // to rejoin. For bob at host h in #a the lines are "/MODE #a +b *!*@h", then "/KICK #a bob :"
    // with the reason.
    RunForEachNick([&](const NICK& nick) { return u"/MODE " + *channel + u" +b " + BanMask(nick); });
    Kick();
}

// These eight differ only in the mode letter; Op on bob in #a runs "/MODE #a +o bob".
void NickListActions::Op() { ChangeMode(u"+o"); }
void NickListActions::Deop() { ChangeMode(u"-o"); }
void NickListActions::Voice() { ChangeMode(u"+v"); }
void NickListActions::Devoice() { ChangeMode(u"-v"); }
void NickListActions::Halfop() { ChangeMode(u"+h"); }
void NickListActions::Dehalfop() { ChangeMode(u"-h"); }
void NickListActions::Owner() { ChangeMode(u"+q"); }
void NickListActions::Deowner() { ChangeMode(u"-q"); }

void NickListActions::RunScriptOnNicks(std::u16string_view title)
{
    RunForEachNick([&](const NICK& nick) { return u"/" + std::u16string(title) + u" " + nick.nick; });
}

std::optional<std::u16string> NickListActions::SelectedChannelName() const
{
    const auto& session = m_page.Session();
    if (!session) return std::nullopt;
    const auto channel = engine::AsChannel(engine::ActiveWindow(*session));
    // A query or server window yields no channel. A name with a line break is refused rather than
    // cut, since the shortened name could be that of another channel.
    if (!channel || HasLineBreak(channel->name)) return std::nullopt;
    return channel->name;
}

// Runs the built lines as if typed, one ExecuteLine call per nick. Called outside any run, each of
// them opens a typed run of its own, so one nick's script does not use up the line allowance of
// the next.
void NickListActions::RunForEachNick(const std::function<std::u16string(const NICK&)>& makeLine)
{
    const auto session = m_page.Session();
    if (!session) return;
    for (const auto& nick : m_selected) ExecuteLine(session, makeLine(nick));
}

void NickListActions::ChangeMode(std::u16string_view mode)
{
    const auto channel = SelectedChannelName();
    if (!channel) return;
    RunForEachNick([&](const NICK& nick) {
        return u"/MODE " + *channel + u" " + std::u16string(mode) + u" " + nick.nick;
    });
}

}  // namespace parlix::commands
