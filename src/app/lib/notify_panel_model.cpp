// Reading a session's notify list for the side bar, and the words that say each state.
#include "app/lib/notify_panel_model.h"

#include <algorithm>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/ui_messages.h"

namespace parlix::app {

using settings::FormatUiMessage;
using settings::UiMessage;

std::u16string NotifyGroup::Summary() const
{
    const auto online = std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.online == true; });
    return FormatUiMessage(UiMessage::NotifyGroupSummary,
                           {name, engine::ToUtf16(std::to_string(online)), engine::ToUtf16(std::to_string(entries.size()))});
}

NotifyGroup NotifyGroupOf(const engine::ChatPageModel& page)
{
    NotifyGroup group;
    if (const std::shared_ptr<engine::SERVER>& session = page.Session()) group.session = session->Handle();
    group.name = page.ServerName();
    group.entries = page.NotifyList();
    return group;
}

std::u16string NotifyEntryText(const engine::NotifyWatch::Entry& entry)
{
    if (!entry.online) return FormatUiMessage(UiMessage::NotifyStateUnknown, {entry.nick});
    return FormatUiMessage(*entry.online ? UiMessage::NotifyOnline : UiMessage::NotifyStateOffline, {entry.nick});
}

}  // namespace parlix::app
