// Settling our pending messages with the server's echoes and refusals.
#include "engine/inbound/own_echo.h"

#include <memory>

#include "engine/inbound/inbound_rules.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

// ":amy!a@h PRIVMSG #c :hi" where amy is us: the server relaying what we sent.
bool IsOwnRelay(const SERVER& session, const Message& message)
{
    const bool said = message.command == u"PRIVMSG" || message.command == u"NOTICE";
    return said && message.params.size() >= 2 && inbound::IsMe(session, message.source.nick);
}

bool IsRefusal(const Message& message)
{
    return (message.numeric >= 400 && message.numeric < 600) || message.command == u"FAIL";
}

void ShowRefusal(ChatPageModel& page, const PendingEchoes::Entry& entry, const Message& message)
{
    const std::shared_ptr<IRCWINDOWBASE> shown = entry.window.lock();
    if (!shown) return;
    page.SetLineState(*shown, entry.line, LineState::Refused);
    // A server window entry (the session itself) is shown there: AddLine takes null for it.
    const auto window = std::dynamic_pointer_cast<IRCWINDOW>(shown);
    page.AddLine(window, u"\x03" u"04✗ " + settings::FormatUiMessage(settings::UiMessage::OwnMessageRefused,
                                                                       {entry.target, message.Last()}));
}

}  // namespace

bool TakeOwnEcho(ChatPageModel& page, SERVER& session, const Message& message)
{
    PendingEchoes& pending = session.pendingEchoes;
    if (pending.TakeBatch(message)) return true;
    std::optional<PendingEchoes::Entry> entry;
    if (const std::optional<std::string> label = pending.LabelOf(message)) {
        entry = pending.TakeLabel(*label);
    } else if (IsOwnRelay(session, message) && pending.Size() > 0) {
        entry = pending.TakeText(message.params[0], message.Last(), session.support.Mapping());
    }
    if (!entry) return false;
    if (IsOwnRelay(session, message) || message.command == u"ACK") {
        if (const auto shown = entry->window.lock()) page.SetLineState(*shown, entry->line, LineState::Normal);
        return true;
    }
    if (IsRefusal(message)) {
        ShowRefusal(page, *entry, message);
        return true;
    }
    // Another reply in the message's batch (an away notice of the nick written to): the message
    // still waits for its echo, and the reply is shown as usual.
    pending.Restore(std::move(*entry));
    return false;
}

}  // namespace parlix::engine
