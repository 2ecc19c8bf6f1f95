// The chat page's channel actions: topic, the join and topic dialog, leave, channel list, links.
#include "commands/channel_actions.h"

#include <algorithm>

#include "commands/command_processor.h"
#include "commands/line_text.h"
#include "commands/outgoing_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/ui_strings.h"

namespace parlix::commands {

namespace {

// Turns the chat page's buttons, its input dialog and its channel links into commands for the
// page's session. A dialog takes two steps: TopicAction or OpenJoinDialog fills i1, i2 and the
// mode and then asks the page to show it, and DialogAccept later reads the mode and i2 to decide
// what to send. Changes to that shared state are announced through Notify. Each action asks the
// page for its session again and does nothing when there is none.
constexpr int kTopicPrompt = 40;        // "Topic"
constexpr int kJoinChannelPrompt = 28;  // "Join Channel"

// Blanks around the entries of a comma-separated list are not part of the names.
std::u16string_view TrimBlanks(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    // For " #a " first is 1 and the last non-blank is 2, so 2 - 1 + 1 = 2 characters remain: "#a".
    // Tabs are not trimmed.
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string WithChannelPrefix(std::u16string_view name)
{
    return name.starts_with(u'#') ? std::u16string(name) : u"#" + std::u16string(name);
}

// Sends "<command> <name>" when the name can be sent whole.
void SendNamed(const engine::SERVER& session, std::u16string_view command, std::u16string_view name)
{
    // A line break ends a command, so the rest of the name would go out as another one. The name
    // is refused rather than cut, since a shortened name is a different channel.
    if (name.empty() || HasLineBreak(name)) return;
    SendOrRefuse(session, std::u16string(command) + u" " + std::u16string(name));
}

}  // namespace

void ChannelActions::Seti1(std::u16string value)
{
    if (value == m_i1) return;
    m_i1 = std::move(value);
    Notify("i1");
}

void ChannelActions::Seti2(std::u16string value)
{
    // An equal value stops here, so a dialog that writes i2 back in answer to its notification
    // does not start a loop.
    if (value == m_i2) return;
    m_i2 = std::move(value);
    Notify("i2");
}

void ChannelActions::SetDialogMode(int mode)
{
    if (mode == m_dialogMode) return;
    m_dialogMode = mode;
    Notify("DialogMode");
}

void ChannelActions::TopicAction()
{
    const auto& session = m_page.Session();
    if (!session) return;
    const auto channel = engine::AsChannel(engine::ActiveWindow(*session));
    if (!channel) return;
    const auto& ownNick = session->Identity().nick;
    const auto member = std::find_if(channel->nicks.begin(), channel->nicks.end(),
                                     [&](const auto& nick) { return session->SameName(nick->nick, ownNick); });
    // While the user's own nick is not in the channel's list, operator status is unknown and
    // nothing is sent.
    if (member == channel->nicks.end()) return;
    if ((*member)->op) {
        // Prompt, text and mode are all set before the dialog is shown, because it is shown with
        // them.
        Seti1(settings::txt(kTopicPrompt));
        Seti2(channel->topic);
        SetDialogMode(kTopicDialog);
        if (m_showDialog) m_showDialog();
        return;
    }
    if (m_openTopicBar) m_openTopicBar();
    // Without a text after the name the command asks for the topic; DialogAccept adds " :" and a
    // text to set it.
    ExecuteLine(session, u"/TOPIC " + channel->name);
}

void ChannelActions::OpenJoinDialog()
{
    const auto& session = m_page.Session();
    if (!session) return;
    m_suggestions.clear();
    std::u16string_view favourites = session->favoriteChannels;
    while (!favourites.empty()) {
        // "a, #b," gives "#a", then "#b", and ends as nothing is left after the last comma. With
        // no comma, substr takes the whole rest and the loop breaks after it.
        const auto comma = favourites.find(u',');
        const auto name = TrimBlanks(favourites.substr(0, comma));
        if (!name.empty()) m_suggestions.push_back(WithChannelPrefix(name));
        if (comma == std::u16string_view::npos) break;
        favourites.remove_prefix(comma + 1);
    }
    Notify("InputSuggestions");
    Seti1(settings::txt(kJoinChannelPrompt));
    Seti2({});
    SetDialogMode(kJoinDialog);
    if (m_showDialog) m_showDialog();
}

void ChannelActions::DialogAccept()
{
    // Kept before the reset below overwrites it. Resetting first means a second accept finds
    // kNoDialog and sends nothing.
    const int mode = m_dialogMode;
    SetDialogMode(kNoDialog);
    const auto& session = m_page.Session();
    if (!session) return;
    if (mode == kJoinDialog) {
        // Emptiness is tested before the prefix is added, because an empty name would become "#"
        // and pass the check in SendNamed.
        if (!m_i2.empty()) SendNamed(*session, u"JOIN", WithChannelPrefix(m_i2));
        return;
    }
    if (mode == kTopicDialog) {
        const auto channel = engine::AsChannel(engine::ActiveWindow(*session));
        if (!channel || HasLineBreak(channel->name)) return;
        if (m_openTopicBar) m_openTopicBar();
        // A topic is one line: a pasted line break would make the rest a command of its own.
        ExecuteLine(session, u"/TOPIC " + channel->name + u" :" + std::u16string(CutAtLineBreak(m_i2)));
    }
}

void ChannelActions::Leave()
{
    const auto& session = m_page.Session();
    // The window at index 0 cannot be left; it is also where the page goes once a query is closed.
    if (!session || session->selected == 0 || !session->IsConnected()) return;
    const auto window = engine::ActiveWindow(*session);
    if (engine::AsQuery(window)) {
        session->RemoveWindow(window.get());
        m_page.SelectWindow(0, false);
        return;
    }
    // A window that is neither a query nor a channel is left as it is.
    if (engine::AsChannel(window)) SendNamed(*session, u"PART", window->name);
}

void ChannelActions::ChannelList()
{
    if (const auto& session = m_page.Session()) ExecuteLine(session, u"/LIST");
}

void ChannelActions::JoinChannel(std::u16string_view name)
{
    const auto& session = m_page.Session();
    if (!session) return;
    SendNamed(*session, u"JOIN", name);
}

void ChannelActions::Notify(std::string_view name) const
{
    if (m_changed) m_changed(name);
}

}  // namespace parlix::commands
