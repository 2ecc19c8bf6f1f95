// History fetches for windows, and showing their batches.
#include "engine/inbound/history_fetch.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "engine/inbound/inbound_rules.h"
#include "engine/inbound/read_marker_sync.h"
#include "engine/protocol/ctcp_action.h"
#include "engine/protocol/inbound_format.h"
#include "engine/protocol/message_tags.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "engine/protocol/utf_text.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

// The display line of a message from history, or nothing for what history does not show. Our
// own are drawn as a line typed now is.
std::u16string HistoryLine(const Message& m, bool fromMe)
{
    if (m.params.size() < 2 || m.Last().empty()) return {};
    const std::u16string& text = m.Last();
    if (m.command != u"PRIVMSG") return {};
    if (const auto action = ActionText(text)) return ActionLine(m.source.nick, *action);
    if (text.front() == u'\x01') return {};
    return FormatLine(fromMe ? u"\x02<%s>\x02 %s" : u"<\x02%s\x02> %s", {m.source.nick, text});
}

}  // namespace

void FetchHistory(SERVER& session, IRCWINDOW& window)
{
    if (!session.HasCapability("draft/chathistory") || !session.HasCapability("batch")) return;
    if (window.historyGap.IsRequested()) return;
    int limit = settings::ReadHistoryLines();
    if (const int most = session.support.HistoryLimit(); most > 0) limit = std::min(limit, most);
    if (limit <= 0) return;
    window.historyGap.Requested(window.historyMark, static_cast<std::size_t>(limit));
    SendProtocolLine(session, HistoryRequest(window.name, window.historyMark, limit));
}

void NoteLiveMessage(IRCWINDOW& window, const Message& message, LineTime time)
{
    // While a fetch is out the mark stays where the fetch started, so that a fetch that never
    // finishes (the connection ends, the server refuses) leaves no gap behind.
    if (window.historyGap.IsRequested()) {
        window.historyGap.ShownLive(message, time);
        return;
    }
    AdvanceHistoryMark(window.historyMark, message, time);
    window.historyGap.ForgetOwn();
}

void NoteOwnMessage(IRCWINDOW& window, std::u16string_view text)
{
    window.historyGap.SentOwn(text);
}

void EndFetch(IRCWINDOW& window)
{
    if (const std::optional<HistoryMark> live = window.historyGap.Finished()) {
        if (live->time >= window.historyMark.time) {
            window.historyMark = *live;
            window.historyGap.ForgetOwn();
        }
    }
}

void TakeHistoryFailure(SERVER& session, const Message& message)
{
    // "FAIL CHATHISTORY <code> <context...> :<description>": the window named in the context.
    if (message.command != u"FAIL" || message.Param(0) != u"CHATHISTORY") return;
    for (std::size_t i = 2; i + 1 < message.params.size(); ++i) {
        const std::shared_ptr<IRCWINDOW> window = inbound::LastWindowNamed(session, message.params[i]);
        if (window && window->historyGap.IsRequested()) EndFetch(*window);
    }
}

void ShowHistory(ChatPageModel& page, SERVER& session, const HistoryBatch& batch)
{
    std::shared_ptr<IRCWINDOW> window = inbound::LastWindowNamed(session, batch.target);
    // A bouncer plays back a conversation nobody had opened yet: it opens the query, as the live
    // message would have.
    if (!window && !inbound::LooksLikeChannel(batch.target) && !inbound::IsMe(session, batch.target) && !batch.entries.empty()) {
        window = std::make_shared<QUERY>(batch.target);
        session.windows.push_back(window);
        page.RaisePropertyChanged("WindowList");
    }
    if (!window) return;
    // A bouncer's playback comes unasked: what the window has from the server already (its
    // mark) is not shown again when a reattach plays the same buffer back.
    if (!window->historyGap.IsRequested()) window->historyGap.Requested(window->historyMark, 0);
    // A server that sends more than was asked for: the newest are the ones asked for.
    const std::size_t asked = window->historyGap.Asked();
    std::size_t first = 0;
    if (asked > 0 && batch.entries.size() > asked) first = batch.entries.size() - asked;
    if (const std::size_t leftOut = batch.leftOut + first; leftOut > 0) {
        page.AddLine(window, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::HistoryLeftOut,
                                                                        {ToUtf16(std::to_string(leftOut))}));
    }
    for (const HistoryBatch::Entry& entry : std::span(batch.entries).subspan(first)) {
        const bool fromMe = inbound::IsMe(session, entry.message.source.nick);
        if (!window->historyGap.IsNew(entry.message, entry.time, fromMe)) continue;
        const std::u16string line = HistoryLine(entry.message, fromMe);
        if (line.empty()) continue;
        // Marked like a live message; the user is not called for what was said before.
        const std::u16string_view said = ActionText(entry.message.Last()).value_or(entry.message.Last());
        page.AddLineAt(window, line, entry.time, inbound::NamesUser(session, entry.message.source, said));
        AdvanceHistoryMark(window->historyMark, entry.message, entry.time);
    }
    // Lines older than what the user's clients have read come in above the read marker.
    if (PlaceReadMarker(*window) && window->unread != 0) {
        window->unread = 0;
        page.RaisePropertyChanged("WindowList");
    }
    EndFetch(*window);
}

}  // namespace parlix::engine
