// The PRIVMSG rule: channel and private messages, and the CTCP requests inside them.
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/inbound/history_fetch.h"
#include "engine/inbound/inbound_rules.h"
#include "engine/ircv3/chat_history.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/ctcp_action.h"
#include "engine/protocol/ctcp_reply.h"
#include "engine/protocol/inbound_format.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/inbound_hooks.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "settings/ui_messages.h"

namespace parlix::engine::inbound {

namespace {

constexpr char16_t kCtcpMarker = 0x01;

void SendReply(SERVER& session, std::string_view line)
{
    SendProtocolLine(session, line);
}

// A CTCP request: text starts with U+0001. Offers go to the files list, VERSION and TIME are
// answered to the sender (also when asked in a channel), everything else is ignored.
void OnCtcp(const Context& c, std::u16string_view request)
{
    const std::u16string& sender = c.message.source.nick;
    if (request.starts_with(u"DCC TSEND")) {
        if (c.hooks != nullptr) c.hooks->RecordDccOffer(c.page, c.message.source, ToUtf8(request));
        return;
    }
    const bool version = request.starts_with(u"VERSION");
    if (!version && !request.starts_with(u"TIME")) return;

    // A sender that is not one plain word would turn our reply into some other command. Replies
    // are paced per session (SERVER::ctcpReplies): a request beyond the pace is shown, not answered.
    const bool safeTarget = IsSafeReplyTarget(sender);
    const bool answered = safeTarget && c.session.ctcpReplies.Take();
    if (answered) {
        if (version) {
            SendReply(c.session, CtcpVersionReply(sender, ProductAddress()));
        } else {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            SendReply(c.session, CtcpTimeReply(sender, local));
        }
    }
    std::u16string line =
        FormatLine(version ? u"\x03" u"12*CTCP Version: %s" : u"\x03" u"12*CTCP Time: %s", {sender});
    if (safeTarget && !answered) line += u" " + settings::FormatUiMessage(settings::UiMessage::CtcpNotAnswered);
    c.page.AddLine(nullptr, line);
}

// The window a message to target belongs in: the channel's, or for a private message the
// sender's query, which the first private message opens. Null for a channel without a window.
std::shared_ptr<IRCWINDOW> MessageWindow(const Context& c, bool privateMessage, const std::u16string& target)
{
    const std::u16string& sender = c.message.source.nick;
    std::shared_ptr<IRCWINDOW> window = LastWindowNamed(c.session, privateMessage ? sender : target);
    if (window || !privateMessage) return window;
    window = std::make_shared<QUERY>(sender);
    c.session.windows.push_back(window);
    c.page.RaisePropertyChanged("WindowList");
    // What was said before this message; the message itself is not shown twice.
    FetchHistory(c.session, *window);
    return window;
}

// The sender spoke in window: its member record takes the mask the message came with, and
// becomes the channel's most recent speaker (nick completion offers it first).
void NoteSpeaker(const Context& c, IRCWINDOW& window)
{
    CHANNEL* channel = AsChannel(&window);
    if (channel == nullptr) return;
    if (NICK* member = FindMember(*channel, c.message.source.nick)) {
        member->user = c.message.source.user;
        member->host = c.message.source.host;
        member->spoke = ++channel->speeches;
    }
}

}  // namespace

void OnPrivmsg(const Context& c)
{
    const Message& m = c.message;
    if (m.params.size() < 2) return;
    const std::u16string& sender = m.source.nick;
    const std::u16string& text = m.params.back();
    if (text.empty()) return;
    const std::optional<std::u16string_view> action = ActionText(text);
    if (text.front() == kCtcpMarker && !action) {
        OnCtcp(c, std::u16string_view(text).substr(1));
        return;
    }

    const bool privateMessage = IsMe(c.session, m.params[0]);
    const std::shared_ptr<IRCWINDOW> window = MessageWindow(c, privateMessage, m.params[0]);
    if (!window) return;
    NoteSpeaker(c, *window);

    // One buffer for every message line: the channel message path runs for each line of traffic.
    thread_local std::u16string line;
    if (action) {
        line = ActionLine(sender, *action);
    } else {
        FormatLine(line, u"<\x02%s\x02> %s", {sender, text});
    }
    const std::u16string_view said = action ? *action : std::u16string_view(text);
    const bool mention = NamesUser(c.session, m.source, said);
    c.page.AddLine(window, line, 0, mention);
    NoteLiveMessage(*window, m, c.page.CurrentLineTime());
    // Every private message asks for the user too, unless it is their own (a message to oneself,
    // or one a bouncer echoes).
    if (mention || (privateMessage && !IsMe(c.session, sender))) {
        if (SessionHooks* hooks = c.page.Hooks()) hooks->Attention(c.page, *window, sender, said);
    }

    // The chatbot answers what was said to us, not what someone did.
    if (privateMessage && !action && c.hooks != nullptr) {
        const bool live = !IsPlayedBack(m, c.page.CurrentLineTime(), c.page.CurrentArrival());
        c.hooks->HandOffPrivateMessage(c.page, sender, ToUtf8(text), live);
    }
}

}  // namespace parlix::engine::inbound
