// Following the notify list with the server's MONITOR or WATCH.
#include "engine/inbound/notify_list.h"

#include <algorithm>
#include <memory>

#include "engine/inbound/inbound_rules.h"
#include "engine/protocol/case_mapping.h"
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
    // The test is for a limit being announced, whatever its number, so MONITOR wins when the
    // server announces both.
    if (support.MonitorLimit()) return NotifyWatch::Kind::Monitor;
    if (support.WatchLimit()) return NotifyWatch::Kind::Watch;
    return NotifyWatch::Kind::None;
}

std::size_t LimitOf(const ServerSupport& support)
{
    const NotifyWatch::Kind kind = KindOf(support);
    // Each limit is dereferenced only after KindOf found it present; 0 goes with Kind::None.
    return kind == NotifyWatch::Kind::Monitor ? *support.MonitorLimit()
           : kind == NotifyWatch::Kind::Watch ? *support.WatchLimit()
                                              : 0;
}

void Watch(SERVER& session, const std::vector<std::u16string>& nicks)
{
    const ServerSupport& support = session.support;
    for (const std::string& line : session.notify.Start(nicks, KindOf(support), LimitOf(support), support.Mapping())) {
        SendProtocolLine(session, line);
    }
}

// Stores the list, saves, and has every session follow it.
void StoreNotifyList(const std::vector<std::u16string>& nicks)
{
    // The write must come first: RewatchNotifyLists reads the list back from the settings instead
    // of taking it as an argument.
    settings::WriteNotifyList(nicks);
    settings::SaveSettings();
    RewatchNotifyLists();
}

}  // namespace

void StartNotifyList(ChatPageModel& page, SERVER& session)
{
    // Each 376 or 422 leads here, also one from a later MOTD request, so the flag lets only the
    // first after a welcome (001) through; the welcome clears it. It is set even when the list is
    // empty or cannot be watched, because RewatchNotifyLists skips sessions without it: a nick
    // added later to an empty list is still followed.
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
    // No value means the message is not about watched nicks, and HandleNumeric goes on with it. A
    // value with no changes in it still counts as taken.
    if (!changes) return false;
    // Also a first "offline", which tells nothing, changes what the list shows.
    page.RaisePropertyChanged("NotifyList");
    const std::shared_ptr<IRCWINDOW> active = ActiveWindow(session);
    for (const NotifyWatch::Change& change : *changes) {
        const std::u16string line =
            u"\x03" u"12 ⎈ " + settings::FormatUiMessage(change.online ? settings::UiMessage::NotifyOnline
                                                                       : settings::UiMessage::NotifyOffline,
                                                         {inbound::BoldNick(change.nick)});
        page.AddLine(nullptr, line);
        // Null means the user is in the server window, which has the line already.
        if (active) page.AddLine(active, line);
    }
    return true;
}

void RewatchNotifyLists()
{
    const std::vector<std::u16string> nicks = settings::ReadNotifyList();
    // 2 is the registered state numeric_handler.cpp sets. A session that has not started its list
    // is passed over here, since StartNotifyList will read the new list itself.
    for (const std::shared_ptr<SERVER>& session : Sessions()) {
        // Only what changed is asked, so the nicks kept are not told again as coming online.
        if (session->registration == 2 && session->notifyStarted && KindOf(session->support) != NotifyWatch::Kind::None) {
            for (const std::string& line : session->notify.Follow(nicks, KindOf(session->support), LimitOf(session->support))) {
                SendProtocolLine(*session, line);
            }
        }
        // Outside the test above, so pages of sessions that are not connected or cannot watch also
        // refresh their list.
        if (session->chatPage) session->chatPage->RaisePropertyChanged("NotifyList");
    }
}

bool AddToNotifyList(const SERVER& session, const std::vector<std::u16string>& added)
{
    std::vector<std::u16string> nicks = settings::ReadNotifyList();
    const std::size_t before = nicks.size();
    for (const std::u16string& nick : added) {
        // The search covers nicks appended earlier in this loop, so duplicates within added are
        // caught too. With "amy" stored, adding "bob", "bob" and "a,b" appends one "bob": the size
        // goes from 1 to 2 and the list is stored.
        const bool listed = std::any_of(nicks.begin(), nicks.end(), [&](const std::u16string& other) {
            return NamesMatch(other, nick, session.support.Mapping());
        });
        // The list is stored as nicks separated by commas or blanks: such a nick would be two.
        if (listed || nick.empty() || nick.find_first_of(u", \t") != std::u16string::npos) continue;
        nicks.push_back(nick);
    }
    if (nicks.size() == before) return false;
    StoreNotifyList(nicks);
    return true;
}

bool RemoveFromNotifyList(const SERVER& session, std::u16string_view nick)
{
    std::vector<std::u16string> nicks = settings::ReadNotifyList();
    const std::size_t before = nicks.size();
    // The stored list is shared by all sessions, but the match uses this session's case mapping,
    // so which spellings count as the same nick depends on the server the edit was made from.
    std::erase_if(nicks, [&](const std::u16string& other) { return NamesMatch(other, nick, session.support.Mapping()); });
    if (nicks.size() == before) return false;
    StoreNotifyList(nicks);
    return true;
}

}  // namespace parlix::engine
