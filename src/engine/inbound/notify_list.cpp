// Following the notify list with the server's MONITOR or WATCH.
#include "engine/inbound/notify_list.h"

#include <memory>

#include "engine/inbound/inbound_rules.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

NotifyWatch::Kind KindOf(const ServerSupport& support)
{
    if (support.MonitorLimit()) return NotifyWatch::Kind::Monitor;
    if (support.WatchLimit()) return NotifyWatch::Kind::Watch;
    return NotifyWatch::Kind::None;
}

void Watch(SERVER& session, const std::vector<std::u16string>& nicks)
{
    const NotifyWatch::Kind kind = KindOf(session.support);
    const std::size_t limit = kind == NotifyWatch::Kind::Monitor ? *session.support.MonitorLimit()
                              : kind == NotifyWatch::Kind::Watch ? *session.support.WatchLimit()
                                                                 : 0;
    for (const std::string& line : session.notify.Start(nicks, kind, limit, session.support.Mapping())) {
        SendProtocolLine(session, line);
    }
}

}  // namespace

void StartNotifyList(ChatPageModel& page, SERVER& session)
{
    if (std::exchange(session.notifyStarted, true)) return;
    const std::vector<std::u16string> nicks = settings::ReadNotifyList();
    if (nicks.empty()) return;
    if (KindOf(session.support) == NotifyWatch::Kind::None) {
        page.AddLine(nullptr, u"\x03" u"12 ⎈ " + settings::FormatUiMessage(settings::UiMessage::NotifyUnsupported));
        return;
    }
    Watch(session, nicks);
}

bool TakeNotifyReply(ChatPageModel& page, SERVER& session, const Message& message)
{
    const auto changes = session.notify.Take(message);
    if (!changes) return false;
    const std::shared_ptr<IRCWINDOW> active = ActiveWindow(session);
    for (const NotifyWatch::Change& change : *changes) {
        const std::u16string line =
            u"\x03" u"12 ⎈ " + settings::FormatUiMessage(change.online ? settings::UiMessage::NotifyOnline
                                                                       : settings::UiMessage::NotifyOffline,
                                                         {inbound::BoldNick(change.nick)});
        page.AddLine(nullptr, line);
        if (active) page.AddLine(active, line);
    }
    return true;
}

void RewatchNotifyLists()
{
    const std::vector<std::u16string> nicks = settings::ReadNotifyList();
    for (const std::shared_ptr<SERVER>& session : Sessions()) {
        if (session->registration != 2 || !session->notifyStarted) continue;
        // The server's list starts afresh, so nicks taken off are no longer told.
        const NotifyWatch::Kind kind = KindOf(session->support);
        if (kind == NotifyWatch::Kind::None) continue;
        SendProtocolLine(*session, std::string_view(kind == NotifyWatch::Kind::Monitor ? "MONITOR C" : "WATCH C"));
        Watch(*session, nicks);
    }
}

}  // namespace parlix::engine
