// History fetches for windows, and showing their batches.
#include "engine/history_fetch.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/chat_page_model.h"
#include "engine/inbound_format.h"
#include "engine/inbound_rules.h"
#include "engine/message_tags.h"
#include "engine/protocol_line.h"
#include "engine/server.h"
#include "settings/settings_store.h"

namespace parlix::engine {

namespace {

constexpr char16_t kCtcpMarker = 0x01;

// The display line of a message from history, or nothing for what history does not show.
std::u16string HistoryLine(const Message& m)
{
    // The empty check also makes text.front() below valid.
    if (m.params.size() < 2 || m.Last().empty()) return {};
    const std::u16string& text = m.Last();
    if (m.command == u"NOTICE") return FormatLine(u"\x03" u"12 ⎈ %s %s", {m.source.nick, text});
    if (m.command != u"PRIVMSG") return {};
    if (text.front() != kCtcpMarker) return FormatLine(u"<\x02%s\x02> %s", {m.source.nick, text});
    // The literal is split because a hex escape takes every hex digit after it: joined up, \x01
    // would swallow the A and C of ACTION.
    constexpr std::u16string_view kAction = u"\x01" u"ACTION ";
    if (!text.starts_with(kAction)) return {};
    std::u16string action = text.substr(kAction.size());
    // The closing marker is dropped only when present, so an action sent without one keeps its
    // last letter.
    if (!action.empty() && action.back() == kCtcpMarker) action.pop_back();
    return FormatLine(u"* %s %s", {m.source.nick, action});
}

void AdvanceMark(HistoryMark& mark, const Message& message, LineTime time)
{
    // An equal time still moves the mark, so of two messages in the same instant the later one
    // handled wins.
    if (time < mark.time) return;
    mark.time = time;
    // A message without a msgid empties the stored one, so the mark never pairs a new time with an
    // older message's id.
    mark.msgid = TagValue(message.tags, "msgid").value_or(std::string());
}

}  // namespace

void FetchHistory(SERVER& session, IRCWINDOW& window)
{
    if (!session.HasCapability("draft/chathistory") || !session.HasCapability("batch")) return;
    if (window.historyGap.IsRequested()) return;
    int limit = settings::ReadHistoryLines();
    // A limit of zero or less from the server leaves the setting alone; a setting of 500 with a
    // server limit of 100 asks for 100.
    if (const int most = session.support.HistoryLimit(); most > 0) limit = std::min(limit, most);
    if (limit <= 0) return;
    // Noted before sending, from the same mark the request is built on; the IsRequested check
    // above then turns away a second fetch for this window.
    window.historyGap.Requested(window.historyMark);
    SendProtocolLine(session, HistoryRequest(window.name, window.historyMark, limit));
}

void NoteLiveMessage(IRCWINDOW& window, const Message& message, LineTime time)
{
    AdvanceMark(window.historyMark, message, time);
    window.historyGap.ShownLive(message, time);
}

void ShowHistory(ChatPageModel& page, SERVER& session, const HistoryBatch& batch)
{
    const std::shared_ptr<IRCWINDOW> window = inbound::LastWindowNamed(session, batch.target);
    if (!window) return;
    for (const HistoryBatch::Entry& entry : batch.entries) {
        if (!window->historyGap.IsNew(entry.message, entry.time)) continue;
        const std::u16string line = HistoryLine(entry.message);
        // Skipped entries leave the mark alone as well: only what was drawn moves it.
        if (line.empty()) continue;
        page.AddLineAt(window, line, entry.time);
        AdvanceMark(window->historyMark, entry.message, entry.time);
    }
    // Reached for an empty batch too, or one whose entries were all skipped, so the fetch is
    // closed however little it brought.
    window->historyGap.Finished();
}

}  // namespace parlix::engine
