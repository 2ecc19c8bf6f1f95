// HandleMessage: routes a received message to its rule; NOTICE, MODE, TOPIC and INVITE live here.
#include "engine/inbound/inbound_handler.h"

#include <memory>

#include "engine/inbound/bouncer_reply.h"
#include "engine/inbound/history_targets_fetch.h"
#include "engine/inbound/inbound_rules.h"
#include "engine/inbound/numeric_handler.h"
#include "engine/inbound/read_marker_sync.h"
#include "engine/protocol/inbound_format.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/received_batch.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace inbound {

void OnNotice(const Context& c)
{
    const std::u16string& text = c.message.Last();
    const bool mention = NamesUser(c.session, c.message.source, text);
    const std::shared_ptr<IRCWINDOW> window = ActiveWindow(c.session);
    c.page.AddLine(window, FormatLine(u"\x03" u"12 ⎈ %s %s", {c.message.source.nick, text}), 0, mention);
    // The hook names a child window; a mention shown in the server window is marked only.
    if (mention && window) {
        if (SessionHooks* hooks = c.page.Hooks()) hooks->Attention(c.page, *window, c.message.source.nick, text);
    }
}

namespace {

// Walks a channel MODE line's letters with their arguments and applies the status changes to
// the members they name; true when a member's status changed. Which letters take an argument
// comes from the server's CHANMODES and PREFIX:
//   "+ov amy bob"  amy op, bob voice      "-o+v amy amy"  amy loses op and gains voice
//   "+lk 10 key"   no member changes      "+b-k mask *"    the ban mask and "*" are skipped
bool ApplyModeChanges(CHANNEL& channel, const ServerSupport& support, const std::vector<std::u16string>& params)
{
    bool changed = false;
    bool adding = true;
    std::size_t next = 2;  // params[0] is the channel, params[1] the mode letters
    for (const char16_t letter : params[1]) {
        if (letter == u'+' || letter == u'-') {
            adding = letter == u'+';
            continue;
        }
        if (!support.TakesArgument(letter, adding)) continue;
        if (next >= params.size()) break;
        const std::u16string& argument = params[next++];
        const std::size_t rank = support.RankOfMode(letter);
        if (rank == ServerSupport::kNoRank) continue;
        if (NICK* member = FindMember(channel, argument)) changed |= SetStatus(*member, support, rank, adding);
    }
    return changed;
}

}  // namespace

void OnMode(const Context& c)
{
    const Message& m = c.message;
    const std::u16string& sender = m.source.nick;
    if (m.params.size() == 2) {
        c.page.AddLine(FirstChannelNamed(c.session, m.params[0]),
                       FormatLine(u"\x02\x03" u"12 ⌘ %s\x02 MODE %s %s", {sender, m.params[0], m.params[1]}));
        return;
    }
    if (m.params.size() < 3) return;
    const auto channel = FirstChannelNamed(c.session, m.params[0]);
    if (!channel) return;
    // Every argument is shown: "+ov amy bob" changes two members.
    std::u16string arguments = m.params[2];
    for (std::size_t i = 3; i < m.params.size(); ++i) arguments.append(u" ").append(m.params[i]);
    c.page.AddLine(channel, FormatLine(u"\x02\x03" u"12 ⌘ %s\x02 MODE %s %s %s",
                                       {sender, m.params[0], m.params[1], arguments}));
    if (ApplyModeChanges(*channel, c.session.support, m.params)) c.page.RaisePropertyChanged("Names");
}

void OnTopic(const Context& c)
{
    const Message& m = c.message;
    if (m.params.size() < 2) return;
    const auto channel = FirstChannelNamed(c.session, m.params[0]);
    if (!channel) return;
    channel->topic = m.params[1];
    c.page.TopicChanged(*channel);
    // The bar shows the topic now; the line says who changed it, and stays in the history.
    c.page.AddLine(channel, u"\x03" u"12 ⎈ " + settings::FormatUiMessage(settings::UiMessage::TopicChangedBy,
                                                                        {inbound::BoldNick(m.source.nick), m.params[1]}));
}

void OnInvite(const Context& c)
{
    const Message& m = c.message;
    if (m.params.size() < 2) return;
    if (!IsMe(c.session, m.params[0])) {
        // invite-notify: someone else was invited to a channel we are in; told there.
        if (const auto channel = FirstChannelNamed(c.session, m.params[1])) {
            c.page.AddLine(channel, u"\x03" u"12 ⎈ " + settings::FormatUiMessage(settings::UiMessage::InviteSeen,
                                                                                {BoldNick(m.source.nick), BoldNick(m.params[0]),
                                                                                 m.params[1]}));
        }
        return;
    }
    c.page.AddLine(nullptr, FormatLine(u"\x02\x03" u"12%s\x02 INVITE %s %s", {m.source.nick, m.params[0], m.params[1]}));
    // Also where the user is looking, in words; the channel in the line is a link that joins it.
    if (const std::shared_ptr<IRCWINDOW> window = ActiveWindow(c.session)) {
        c.page.AddLine(window, u"\x03" u"12 ⎈ " + settings::FormatUiMessage(settings::UiMessage::InviteReceived,
                                                                           {BoldNick(m.source.nick), m.params[1]}));
    }
}

// "FAIL <command> <code> [context...] :description" (and WARN, NOTE), the IRCv3 standard
// replies: the description in words where the user is, red for a failure. The history part keeps
// its own handling of CHATHISTORY failures as well.
void OnStandardReply(const Context& c, std::u16string_view kind)
{
    const Message& m = c.message;
    if (m.params.size() < 3) return;
    using settings::UiMessage;
    const UiMessage message = kind == u"FAIL"   ? UiMessage::StandardReplyFail
                              : kind == u"WARN" ? UiMessage::StandardReplyWarn
                                                : UiMessage::StandardReplyNote;
    const std::u16string colour = kind == u"FAIL" ? u"\x03" u"04" : u"\x03" u"12";
    c.page.AddLine(ActiveWindow(c.session),
                   colour + u"⎈ " + settings::FormatUiMessage(message, {m.params[0], m.params[1], m.Last()}));
}

// ":amy!a@h SETNAME :Amy Pond" (setname): told in every channel amy is in, or in the server
// window when it is our own.
void OnSetName(const Context& c)
{
    const Message& m = c.message;
    if (m.params.empty()) return;
    const std::u16string line = u"\x03" u"12 ⎈ " + settings::FormatUiMessage(settings::UiMessage::FullNameChanged,
                                                                            {BoldNick(m.source.nick), m.params[0]});
    if (IsMe(c.session, m.source.nick)) {
        c.page.AddLine(nullptr, line);
        return;
    }
    for (const auto& window : c.session.windows) {
        if (const auto channel = AsChannel(window); channel && FindMember(*channel, m.source.nick)) c.page.AddLine(window, line);
    }
}

void OnError(const Context& c)
{
    c.session.endReason = c.message.Last();
    c.page.AddLine(nullptr, u"\x03" u"04" + c.message.Last());  // colour 4: red
}

}  // namespace inbound

void HandleMessage(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames)
{
    if (message.numeric > 0) {
        HandleNumeric(page, message, line, freshNames);
        return;
    }
    // Held for the whole message: a rule may remove windows or run hooks that close the page's
    // session reference.
    const std::shared_ptr<SERVER> session = page.Session();
    if (!session) return;
    const inbound::Context c{page, *session, message, page.Hooks(), line};

    // Channel traffic is by far the most frequent, so its word is tested first; the words are
    // distinct, so the order of the tests changes nothing else.
    // Compared as views of known length: a word of another length is passed over at once.
    using namespace std::string_view_literals;
    const std::u16string_view command = message.command;
    if (command == u"PRIVMSG"sv) {
        inbound::FollowSenderTags(c);
        inbound::OnPrivmsg(c);
    } else if (command == u"JOIN"sv) {
        inbound::OnJoin(c);
    } else if (command == u"NOTICE"sv) {
        inbound::FollowSenderTags(c);
        inbound::OnNotice(c);
    } else if (command == u"PART"sv || command == u"QUIT"sv) {
        inbound::OnPartOrQuit(c, command == u"QUIT"sv);
    } else if (command == u"KICK"sv) {
        inbound::OnKick(c);
    } else if (command == u"NICK"sv) {
        inbound::OnNick(c);
    } else if (command == u"MODE"sv) {
        inbound::OnMode(c);
    } else if (command == u"TOPIC"sv) {
        inbound::OnTopic(c);
    } else if (command == u"INVITE"sv) {
        inbound::OnInvite(c);
    } else if (command == u"CHGHOST"sv) {
        inbound::OnChangeHost(c);
    } else if (command == u"AWAY"sv) {
        inbound::OnAway(c);
    } else if (command == u"ACCOUNT"sv) {
        inbound::OnAccount(c);
    } else if (command == u"SETNAME"sv) {
        inbound::OnSetName(c);
    } else if (command == u"ERROR"sv) {
        inbound::OnError(c);
    } else if (command == u"BOUNCER"sv) {
        inbound::OnBouncer(c);
    } else if (command == u"CHATHISTORY"sv) {
        inbound::OnChatHistory(c);
    } else if (command == u"MARKREAD"sv) {
        inbound::OnMarkRead(c);
    } else if (command == u"FAIL"sv || command == u"WARN"sv || command == u"NOTE"sv) {
        inbound::OnStandardReply(c, command);
    }
    // PING and the capability exchange are handled on the session thread. Everything else is
    // dropped without display.
}

void HandleInbound(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames)
{
    HandleMessage(page, message, line, freshNames);
}

}  // namespace parlix::engine
