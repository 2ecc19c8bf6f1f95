// Sending lines and message text for the command processor and the actions.
#include "commands/outgoing_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/line_text.h"
#include "commands/script_run.h"
#include "engine/session/chat_page_model.h"
#include "engine/protocol/ctcp_action.h"
#include "engine/model/irc_window.h"
#include "engine/protocol/message_split.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "engine/protocol/utf_text.h"

namespace parlix::commands {

using engine::SERVER;

namespace {

// Our mask as the server showed it on our own JOIN (kept on the session, or in a channel's member
// list); only nick and user name before we joined anything.
struct OwnMask {
    std::string nick;
    std::string user;
    std::string host;  // empty: not known
};

OwnMask MaskOf(const SERVER& session)
{
    const engine::NICK& identity = session.Identity();
    if (!session.ownHost.empty()) {
        return {engine::ToUtf8(identity.nick), engine::ToUtf8(session.ownUser), engine::ToUtf8(session.ownHost)};
    }
    for (const auto& window : session.windows) {
        const engine::CHANNEL* channel = engine::AsChannel(window.get());
        const engine::NICK* me = channel ? channel->nicks.Find(identity.nick) : nullptr;
        if (me && !me->host.empty()) {
            return {engine::ToUtf8(me->nick), engine::ToUtf8(me->user), engine::ToUtf8(me->host)};
        }
    }
    return {engine::ToUtf8(identity.nick), engine::ToUtf8(identity.user), {}};
}

void ShowRefusal(const SERVER& session, std::size_t wireBytes)
{
    engine::ChatPageModel* page = session.chatPage;
    if (!page) return;
    page->AddLine(engine::ActiveWindow(session), engine::TooLongNotice(wireBytes));
}

// What scripts and the chatbot send waits behind what the user types, and each run may leave only
// so much of it for the pacing (commands/script_run.h).
engine::SendResult QueueLine(const SERVER& session, std::string_view utf8)
{
    const auto run = CurrentScriptRun();
    if (!run || !run->SendsAsScript()) return engine::SendProtocolLine(session, utf8);
    // A connection that is gone takes nothing, so it uses up none of the run's lines.
    if (session.Outgoing() && !run->TakeQueuedLine(session)) return engine::SendResult::NotConnected;
    return engine::SendProtocolLine(session, utf8, engine::OutgoingLane::Script, run->LineOwner());
}

bool SendOrRefuseUtf8(const SERVER& session, std::string_view utf8)
{
    const engine::SendResult result = QueueLine(session, utf8);
    if (result == engine::SendResult::TooLong) ShowRefusal(session, engine::ToProtocolLine(utf8).size());
    if (result != engine::SendResult::Queued) return false;
    // Every line of a command or an action the user set off passes here (the engine's own
    // rejoins do not): a JOIN among them asks for the window to be shown once joined.
    session.requestedJoins.Note(engine::CutAtLineBreak(utf8));
    return true;
}

std::u16string_view SkipBlanks(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u' ');
    return first == std::u16string_view::npos ? std::u16string_view() : text.substr(first);
}

std::u16string_view TakeWord(std::u16string_view& text)
{
    const auto end = std::min(text.find(u' '), text.size());
    const std::u16string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// The pieces of text one message each: the whole text when it fits, else pieces cut for the
// budget left beside wrapBytes of wrapping around each piece; none when not even one character
// fits. A CTCP request stays one piece.
std::vector<std::string_view> MessagePieces(const SERVER& session, std::u16string_view command,
                                            std::u16string_view target, std::string_view body,
                                            std::size_t wrapBytes = 0)
{
    const OwnMask mask = MaskOf(session);
    const std::size_t budget =
        engine::MessageTextBudget(engine::ToUtf8(command), engine::ToUtf8(target), {mask.nick, mask.user, mask.host});
    if (body.starts_with('\x01') && wrapBytes == 0) return {body};
    return engine::SplitMessageText(body, budget > wrapBytes ? budget - wrapBytes : 0);
}

// What each piece of message text is sent as, and how many bytes that adds to it.
struct PieceWrap {
    std::size_t bytes = 0;
    std::function<std::string(std::string_view piece)> wrap;  // none: the piece as it is
};

void SendInPieces(const SERVER& session, std::u16string_view command, std::u16string_view target,
                  std::u16string_view text, const PieceWrap& wrap,
                  const std::function<void(std::u16string_view piece)>& onSent)
{
    const std::string head = engine::ToUtf8(command) + " " + engine::ToUtf8(target) + " :";
    const std::string body = engine::ToUtf8(CutAtLineBreak(text));
    const auto wrapped = [&](std::string_view piece) { return wrap.wrap ? wrap.wrap(piece) : std::string(piece); };
    const auto pieces = MessagePieces(session, command, target, body, wrap.bytes);
    if (pieces.empty()) {
        // Not one character fits beside so long a target.
        SendOrRefuseUtf8(session, head + wrapped(body));
        return;
    }
    // When the server relays our messages back, each echoed piece waits for its echo, found by
    // the label it is sent with (or by its text where the server gives no labels).
    const bool awaited = onSent && session.HasCapability("echo-message");
    const bool labelled = awaited && session.HasCapability("labeled-response");
    for (const std::string_view piece : pieces) {
        const std::string message = wrapped(piece);
        std::string tags;
        if (awaited) {
            const std::string label =
                session.pendingEchoes.Prepare(std::u16string(target), engine::ToUtf16(message), labelled);
            if (!label.empty()) tags = "@label=" + label + " ";
        }
        if (!SendOrRefuseUtf8(session, tags + head + message)) {
            if (awaited) session.pendingEchoes.DropNewest();
            return;
        }
        if (onSent) onSent(engine::ToUtf16(piece));
    }
}

}  // namespace

bool SendOrRefuse(const SERVER& session, std::u16string_view line)
{
    return SendOrRefuseUtf8(session, engine::ToUtf8(CutAtLineBreak(line)));
}

void SendMessageText(const SERVER& session, std::u16string_view command, std::u16string_view target,
                     std::u16string_view text, const std::function<void(std::u16string_view piece)>& onSent)
{
    SendInPieces(session, command, target, text, {}, onSent);
}

void SendActionText(const SERVER& session, std::u16string_view target, std::u16string_view text,
                    const std::function<void(std::u16string_view piece)>& onSent)
{
    const auto asAction = [](std::string_view piece) {
        return engine::ToUtf8(engine::ActionMessage(engine::ToUtf16(piece)));
    };
    SendInPieces(session, u"PRIVMSG", target, text, {engine::kActionWrapBytes, asAction}, onSent);
}

void SendRawLine(const SERVER& session, std::u16string_view line)
{
    line = CutAtLineBreak(line);
    if (line.empty()) {
        // A lone "/" is meant to send CR LF alone.
        const auto run = CurrentScriptRun();
        const bool script = run && run->SendsAsScript();
        if (const auto queue = session.Outgoing(); queue && (!script || run->TakeQueuedLine(session))) {
            queue->Append({}, script ? engine::OutgoingLane::Script : engine::OutgoingLane::Normal,
                          script ? run->LineOwner() : 0);
        }
        return;
    }
    // "<PRIVMSG|NOTICE> <target> :<text>", blanks between as a server reads them.
    std::u16string_view rest = line;
    const std::u16string_view command = TakeWord(rest);
    rest = SkipBlanks(rest);
    const std::u16string_view target = TakeWord(rest);
    rest = SkipBlanks(rest);
    const bool message = (EqualsIgnoreCase(command, u"PRIVMSG") || EqualsIgnoreCase(command, u"NOTICE")) &&
                         !target.empty() && rest.starts_with(u':');
    // Sent as it stands when it fits, blanks and all.
    if (message) {
        const std::string body = engine::ToUtf8(rest.substr(1));
        if (MessagePieces(session, command, target, body).size() != 1) {
            SendMessageText(session, command, target, rest.substr(1), nullptr);
            return;
        }
    }
    SendOrRefuse(session, line);
}

}  // namespace parlix::commands
