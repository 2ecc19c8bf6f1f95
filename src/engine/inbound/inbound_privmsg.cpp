// The PRIVMSG rule: channel and private messages, and the CTCP requests inside them.
#include <algorithm>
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
#include "engine/protocol/message_tags.h"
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

// The request's word: "PING 123\x01" -> "PING".
std::u16string_view CtcpWord(std::u16string_view request)
{
    return request.substr(0, std::min(request.find_first_of(u" \x01"), request.size()));
}

// The bytes after "PING " in the received line, as they came (the parsed text has replaced
// what was not UTF-8).
std::string_view PingArgument(std::string_view line)
{
    const std::size_t at = line.find("\x01PING");
    if (at == std::string_view::npos) return {};
    std::string_view rest = line.substr(at + 5);
    if (rest.empty() || rest.front() != ' ') return {};
    return rest.substr(1);
}

// Sends the answer to an answered request; false for one that gets none.
bool Answer(const Context& c, std::u16string_view word, bool version)
{
    const std::u16string& sender = c.message.source.nick;
    if (version) {
        SendReply(c.session, CtcpVersionReply(sender, ProductAddress()));
    } else if (word == u"TIME") {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        SendReply(c.session, CtcpTimeReply(sender, local));
    } else if (word == u"PING") {
        SendReply(c.session, CtcpPingReply(sender, PingArgument(c.line)));
    } else if (word == u"CLIENTINFO") {
        SendReply(c.session, CtcpClientInfoReply(sender));
    } else {
        return false;
    }
    return true;
}

// A CTCP request: text starts with U+0001. Offers go to the files list; VERSION, TIME, PING and
// CLIENTINFO are answered to the sender (also when asked in a channel); every request is told
// in the window the user is in, and VERSION and TIME also in the server window.
void OnCtcp(const Context& c, std::u16string_view request)
{
    const std::u16string& sender = c.message.source.nick;
    // A request we sent from another client (a bouncer passes it on): nothing to answer or take.
    if (IsMe(c.session, sender)) return;
    // Offers, and the request and answer of a resume ("DCC RESUME", "DCC ACCEPT"), belong to the
    // file transfers.
    if (request.starts_with(u"DCC TSEND") || request.starts_with(u"DCC SEND ") || request.starts_with(u"DCC ACCEPT ") ||
        request.starts_with(u"DCC RESUME ")) {
        if (c.hooks != nullptr) c.hooks->RecordDccOffer(c.page, c.message.source, ToUtf8(request));
        return;
    }
    // VERSION and TIME keep their prefix test: "VERSIONS" is read as VERSION, as it always was.
    const bool version = request.starts_with(u"VERSION");
    const bool time = !version && request.starts_with(u"TIME");
    const std::u16string_view word = version ? u"VERSION" : time ? u"TIME" : CtcpWord(request);
    // Other DCC requests are not taken; an offer is told by the files page, not a line.
    if (word.empty() || word == u"DCC") return;
    const bool answerable = version || time || word == u"PING" || word == u"CLIENTINFO";

    // A sender that is not one plain word would turn our reply into some other command. Replies
    // are paced per session (SERVER::ctcpReplies): a request beyond the pace is shown, not answered.
    const bool safeTarget = IsSafeReplyTarget(sender);
    const bool answered = answerable && safeTarget && c.session.ctcpReplies.Take() && Answer(c, word, version);
    const std::u16string notAnswered =
        answerable && safeTarget && !answered ? u" " + settings::FormatUiMessage(settings::UiMessage::CtcpNotAnswered)
                                              : u"";
    if (version || time) {
        c.page.AddLine(nullptr, FormatLine(version ? u"\x03" u"12*CTCP Version: %s" : u"\x03" u"12*CTCP Time: %s",
                                           {sender}) + notAnswered);
    }
    const std::shared_ptr<IRCWINDOW> window = ActiveWindow(c.session);
    // The server window has its line already when it is where the user is.
    if (!window && (version || time)) return;
    c.page.AddLine(window, u"\x03" u"12 ⎈ " +
                               settings::FormatUiMessage(settings::UiMessage::CtcpReceived,
                                                         {std::u16string(word), BoldNick(sender)}) + notAnswered);
}

// The window a message belongs in: the channel's, or for a conversation with a nick (a private
// message to us, or one of ours that a bouncer passes on from another of our clients) that
// nick's query, which the first such message opens. Null for a channel without a window.
std::shared_ptr<IRCWINDOW> MessageWindow(const Context& c, bool query, const std::u16string& name)
{
    std::shared_ptr<IRCWINDOW> window = LastWindowNamed(c.session, name);
    if (window || !query) return window;
    window = std::make_shared<QUERY>(name);
    c.session.windows.push_back(window);
    c.page.RaisePropertyChanged("WindowList");
    // What was said before this message; the message itself is not shown twice.
    FetchHistory(c.session, *window);
    return window;
}

// "[bot]" in the UI's language.
std::u16string BotMarker()
{
    return u"[" + settings::FormatUiMessage(settings::UiMessage::BotMarker) + u"]";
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
    // Ours, sent from another client of the same bouncer user (self-message): shown as ours, in
    // the conversation with the nick it went to.
    const bool ownToPeer = !privateMessage && IsMe(c.session, sender) && !LooksLikeChannel(m.params[0]);
    const std::shared_ptr<IRCWINDOW> window =
        MessageWindow(c, privateMessage || ownToPeer, privateMessage ? sender : m.params[0]);
    if (!window) return;
    NoteSpeaker(c, *window);

    // A program that says it is one (the bot-mode tag) gets a small grey marker before its words.
    const bool fromBot = TagValue(m.tags, "bot") || TagValue(m.tags, "draft/bot");
    const std::u16string_view said = action ? *action : std::u16string_view(text);
    const bool mention = NamesUser(c.session, m.source, said);
    if (action) {
        c.page.AddLine(window, ActionLine(sender, *action), 0, mention);
    } else {
        // The channel message path runs for each line of traffic: the line is written in UTF-8
        // straight away, into one buffer for every message, and not made in UTF-16 first.
        thread_local std::string line;
        // Ours, typed on another client: drawn as this client draws what the user types here.
        const bool ours = IsMe(c.session, sender);
        line.assign(ours ? "\x02<" : "<\x02");
        AppendUtf8(line, sender);
        line += ours ? ">\x02 " : "\x02> ";
        if (!ours && fromBot) {
            line += "\x03" "14";
            AppendUtf8(line, BotMarker());
            line += "\x03 ";
        }
        AppendUtf8(line, text);
        c.page.AddLineUtf8(window, line, 0, mention);
    }
    NoteLiveMessage(*window, m, c.page.CurrentLineTime());
    // Every private message asks for the user too, unless it is their own (a message to oneself,
    // or one a bouncer echoes).
    if (mention || (privateMessage && !IsMe(c.session, sender))) {
        if (SessionHooks* hooks = c.page.Hooks()) hooks->Attention(c.page, *window, sender, said);
    }

    // The chatbot answers what was said to us, not what someone did, and never a program that
    // says it is one (the bot-mode tag): two programs answering each other never stop.
    if (privateMessage && !action && !fromBot && c.hooks != nullptr) {
        const bool live = !IsPlayedBack(m, c.page.CurrentLineTime(), c.page.CurrentArrival());
        c.hooks->HandOffPrivateMessage(c.page, sender, ToUtf8(text), live);
    }
}

}  // namespace parlix::engine::inbound
