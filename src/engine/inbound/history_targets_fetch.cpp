// Asking for the conversations with activity, and opening their queries.
#include "engine/inbound/history_targets_fetch.h"

#include <algorithm>

#include "engine/inbound/history_fetch.h"
#include "engine/ircv3/history_targets.h"
#include "engine/protocol/ctcp_reply.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"

namespace parlix::engine {

namespace {

constexpr LineTime kFirstLook = 24LL * 3600 * 1000;
// A nick longer than this is no nick any network gives.
constexpr std::size_t kMaxTargetUnits = 64;

LineTime NewestShown(const SERVER& session)
{
    LineTime newest = 0;
    for (const auto& window : session.windows) {
        if (!window->lines.Empty()) newest = std::max(newest, window->lines.Time(window->lines.Size() - 1));
    }
    return newest;
}

}  // namespace

void AskHistoryTargets(SERVER& session)
{
    session.historyTargetsLeft = 0;
    if (!session.HasCapability("draft/chathistory") || !session.HasCapability("batch")) return;
    if (session.bouncerNetwork.empty() && session.HasCapability("soju.im/bouncer-networks")) return;
    const LineTime now = NowLineTime();
    const LineTime newest = NewestShown(session);
    const LineTime from = std::max(newest > 0 ? newest : now - kFirstLook, now - kHistoryTargetsMaxAge);
    session.historyTargetsLeft = kMaxHistoryTargets;
    SendProtocolLine(session, HistoryTargetsRequest(from, now, kMaxHistoryTargets));
}

namespace inbound {

void OnChatHistory(const Context& c)
{
    const std::optional<HistoryTarget> target = ParseHistoryTarget(c.message);
    if (!target || c.session.historyTargetsLeft <= 0) return;
    const std::u16string& name = target->name;
    if (LooksLikeChannel(name) || IsMe(c.session, name) || name.size() > kMaxTargetUnits || !IsSafeReplyTarget(name)) return;
    --c.session.historyTargetsLeft;
    if (LastWindowNamed(c.session, name)) return;  // open already: its own fetch brings what is new
    auto query = std::make_shared<QUERY>(name);
    c.session.windows.push_back(query);
    c.page.RaisePropertyChanged("WindowList");
    FetchHistory(c.session, *query);
    // How far it was read on the user's other clients, so what was read there is not unread here.
    if (c.session.HasCapability("draft/read-marker")) SendProtocolLine(c.session, "MARKREAD " + ToUtf8(name));
}

}  // namespace inbound
}  // namespace parlix::engine
