// History requests, history batches and the duplicate check of fetched messages.
#include "engine/ircv3/chat_history.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/protocol/message_tags.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {

namespace {

// A server's history and a bouncer's playback of what was said while no client was attached
// are the same to the user: shown in their windows with their own times, never acted on.
bool IsHistoryBatchType(std::string_view type)
{
    return type == "chathistory" || type == "znc.in/playback";
}

}  // namespace

std::string HistoryRequest(std::u16string_view target, const HistoryMark& mark, int limit)
{
    std::string bound = "*";
    // An id names one exact message, while a time can be shared by several, so the id wins when
    // the mark has both.
    if (!mark.msgid.empty()) {
        bound = "msgid=" + mark.msgid;
    } else if (mark.time > 0) {
        bound = "timestamp=" + FormatServerTime(mark.time);
    }
    return "CHATHISTORY LATEST " + ToUtf8(target) + " " + bound + " " + std::to_string(limit);
}

// Falls back to arrival in three cases: the message has no tags, no time tag, or a time that does
// not parse.
LineTime MessageTime(const Message& message, LineTime arrival)
{
    if (message.tags.empty()) return arrival;
    const std::optional<std::string> time = TagValue(message.tags, "time");
    if (!time) return arrival;
    return ParseServerTime(*time).value_or(arrival);
}

void KeepNewest(HistoryBatch& batch, std::size_t most)
{
    std::vector<HistoryBatch::Entry>& entries = batch.entries;
    // A server or bouncer sends its history in time order: then there is nothing to sort, and a
    // long playback is not sorted over and over on the UI thread as it is trimmed.
    const auto earlier = [](const auto& a, const auto& b) { return a.time < b.time; };
    // The order matters beyond display: the erase below takes the oldest entries from the front. A
    // stable sort keeps arrival order among equal times.
    if (!std::is_sorted(entries.begin(), entries.end(), earlier)) std::stable_sort(entries.begin(), entries.end(), earlier);
    if (entries.size() <= most) return;
    const std::size_t surplus = entries.size() - most;
    // With 5 entries and most = 3 the surplus is 2: the two at the front go and leftOut grows by
    // 2. It is added to, not set, because an open batch can be trimmed several times.
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(surplus));
    batch.leftOut += surplus;
}

// The pointer leads into m_open, so it holds only until an element is added or erased.
HistoryBatches::Open* HistoryBatches::Find(std::string_view ref)
{
    const auto found = std::find_if(m_open.begin(), m_open.end(), [&](const Open& open) { return open.ref == ref; });
    return found == m_open.end() ? nullptr : &*found;
}

// "BATCH +ref type params..." / "BATCH -ref". True when it was a history batch's.
bool HistoryBatches::OnBatch(const Message& message)
{
    const std::string reference = ToUtf8(message.Param(0));
    if (reference.size() < 2) return false;
    const std::string ref = reference.substr(1);
    if (reference.front() == '-') {
        const auto found = std::find_if(m_open.begin(), m_open.end(), [&](const Open& open) { return open.ref == ref; });
        if (found == m_open.end()) return false;
        // Only an outermost batch is delivered. The messages of a nested one were gathered in its
        // outermost batch, so closing it just removes its reference.
        if (found->outer.empty()) {
            // While open the batch may hold up to twice the bound and be out of order; this brings
            // it to its final size and order.
            KeepNewest(found->batch, m_maxEntries);
            m_finished.push_back(std::move(found->batch));
        }
        m_open.erase(found);
        return true;
    }
    if (reference.front() != '+') return false;
    const std::optional<std::string> outerTag = TagValue(message.tags, "batch");
    Open* outer = outerTag ? Find(*outerTag) : nullptr;
    const bool history = IsHistoryBatchType(ToUtf8(message.Param(1))) && !message.Param(2).empty();
    // Inside an open history batch a batch of whatever type counts as history. Outside one, it
    // needs a history type and a target.
    if (!history && !outer) return false;
    if (m_open.size() >= kMaxOpen || Find(ref)) return true;
    Open open;
    open.ref = ref;
    if (outer) {
        // Nesting is flattened to the outermost reference: with b inside a and c inside b, c
        // records a. A single Find in Take therefore reaches the batch that gathers the messages.
        open.outer = outer->outer.empty() ? outer->ref : outer->outer;
    } else {
        open.batch.target = message.Param(2);
    }
    // Added last, since outer points into m_open and growing the vector could invalidate it.
    m_open.push_back(std::move(open));
    return true;
}

bool HistoryBatches::Take(const Message& message, LineTime arrival)
{
    // Comes before the check for open batches, as the line that opens the first one arrives when
    // m_open is empty.
    if (message.command == u"BATCH") return OnBatch(message);
    if (m_open.empty() || message.tags.empty()) return false;
    const std::optional<std::string> ref = TagValue(message.tags, "batch");
    if (!ref) return false;
    Open* open = Find(*ref);
    if (!open) return false;
    // If the outermost batch has already closed, this gives null: the message is then kept
    // nowhere, but still reported as history so that it is not handled as live.
    if (!open->outer.empty()) open = Find(open->outer);
    if (open) {
        // Trimmed in steps of maxEntries, so each message is sorted a bounded number of times.
        if (open->batch.entries.size() >= 2 * m_maxEntries) KeepNewest(open->batch, m_maxEntries);
        if (m_maxEntries > 0) {
            open->batch.entries.push_back({message, MessageTime(message, arrival)});
        } else {
            ++open->batch.leftOut;
        }
    }
    return true;
}

std::vector<HistoryBatch> HistoryBatches::TakeFinished()
{
    // Leaves m_finished empty, so each batch is handed out once.
    return std::exchange(m_finished, {});
}

void HistoryBatches::Clear()
{
    m_open.clear();
    m_finished.clear();
}

namespace {

// The next blank-separated word of text, taken off its front.
std::string_view NextWord(std::string_view& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    // With nothing but blanks left, text becomes empty too, so further calls keep returning an
    // empty word.
    if (start == std::string_view::npos) return text = {};
    text.remove_prefix(start);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

}  // namespace

// Follows the same opening and closing rules on raw text, but remembers references only. After
// ":srv BATCH +a chathistory #c" stores "a", lines tagged batch=a are history until "BATCH -a"
// removes it. A nested batch stores its own reference, so no lookup of an outer one is needed.
bool HistoryLineFilter::IsHistory(std::string_view tags, std::string_view untagged)
{
    const std::optional<std::string> batchTag =
        tags.empty() || m_refs.empty() ? std::nullopt : TagValue(tags, "batch");
    const bool inHistory = batchTag && std::find(m_refs.begin(), m_refs.end(), *batchTag) != m_refs.end();
    std::string_view rest = untagged;
    std::string_view word = NextWord(rest);
    if (word.starts_with(':')) word = NextWord(rest);
    if (word != "BATCH") return inHistory;
    const std::string_view reference = NextWord(rest);
    if (reference.size() < 2) return inHistory;
    const std::string ref(reference.substr(1));
    const auto known = std::find(m_refs.begin(), m_refs.end(), ref);
    if (reference.front() == '-') {
        if (known == m_refs.end()) return false;
        m_refs.erase(known);
        return true;
    }
    if (reference.front() != '+') return inHistory;
    // The reference is already consumed, so the next word is the batch type; it does not matter
    // when the line itself lies in a history batch.
    if (!inHistory && !IsHistoryBatchType(NextWord(rest))) return false;
    if (known == m_refs.end() && m_refs.size() < HistoryBatches::kMaxOpen) m_refs.push_back(ref);
    return true;
}

bool IsPlayedBack(const Message& message, LineTime time, LineTime arrival)
{
    if (message.tags.empty()) return false;
    // The comparison is strict: for an arrival at 100000, a time of 40000 is still live and 39999
    // is played back.
    return time < arrival - kPlaybackSlackMs || TagValue(message.tags, "batch").has_value();
}

bool HasPlaybackTime(std::string_view tags, LineTime arrival)
{
    if (tags.empty()) return false;
    const std::optional<std::string> time = TagValue(tags, "time");
    // A missing or unreadable time is no evidence of a replay, so the line counts as live.
    if (!time) return false;
    const std::optional<LineTime> at = ParseServerTime(*time);
    return at && *at < arrival - kPlaybackSlackMs;
}

bool IsUpToMark(const HistoryMark& mark, const Message& message, LineTime time)
{
    if (mark.time <= 0 || time > mark.time) return false;
    if (time < mark.time || mark.msgid.empty()) return true;
    const std::optional<std::string> msgid = TagValue(message.tags, "msgid");
    // Reached only at the mark's exact time. For a mark {1000, "abc"}, a message at 1000 with id
    // "abc" or without an id is covered, while one with id "def" is not.
    return !msgid || msgid->empty() || *msgid == mark.msgid;
}

void AdvanceHistoryMark(HistoryMark& mark, const Message& message, LineTime time)
{
    if (time < mark.time) return;
    mark.time = time;
    // Replaced even by an empty id, so that the id never belongs to a different message than the
    // time. At equal times the later call wins.
    mark.msgid = TagValue(message.tags, "msgid").value_or(std::string());
}

void HistoryGap::Requested(const HistoryMark& mark, std::size_t asked)
{
    m_requested = true;
    m_asked = asked;
    m_from = mark;
}

// The "id " prefix keeps the two forms apart, since the other starts with a number; IsNew relies
// on it to tell whether a message had an id.
std::string HistoryGap::Key(const Message& message, LineTime time)
{
    if (std::optional<std::string> msgid = TagValue(message.tags, "msgid"); msgid && !msgid->empty()) {
        return "id " + *msgid;
    }
    return std::to_string(time) + " " + ToUtf8(message.prefix) + " " + ToUtf8(message.Last());
}

void HistoryGap::ShownLive(const Message& message, LineTime time)
{
    if (!m_requested) return;
    // Once the set is full, further keys are not noted, but the newest live mark below still
    // advances.
    if (m_seen.size() < kMaxKeys) m_seen.insert(Key(message, time));
    if (!m_newestLive) m_newestLive.emplace();
    AdvanceHistoryMark(*m_newestLive, message, time);
}

void HistoryGap::SentOwn(std::u16string_view text)
{
    if (m_own.size() == kMaxOwn) m_own.erase(m_own.begin());
    m_own.emplace_back(text);
}

bool HistoryGap::IsNew(const Message& message, LineTime time, bool fromMe)
{
    const std::string key = Key(message, time);
    // The mark's own message is recognised by its id, whatever time it carries.
    if (!m_from.msgid.empty() && key == "id " + m_from.msgid) return false;
    // Before the mark, or at its very time without an id to tell them apart: already shown.
    if (m_from.time > 0 && (time < m_from.time || (time == m_from.time && !key.starts_with("id ")))) return false;
    if (m_seen.contains(key)) return false;
    if (fromMe) {
        // Compared by text alone, and each note is used up by one match: after sending "hi" twice,
        // two returning copies are held back and a third counts as new.
        const auto own = std::find(m_own.begin(), m_own.end(), message.Last());
        if (own != m_own.end()) {
            m_own.erase(own);
            return false;
        }
    }
    // Noted so that a repeat within the same history is not shown again.
    if (m_seen.size() < kMaxKeys) m_seen.insert(key);
    return true;
}

// Leaves m_own alone; those notes go through ForgetOwn. The result is empty when no live message
// was shown during the fetch.
std::optional<HistoryMark> HistoryGap::Finished()
{
    m_requested = false;
    m_seen.clear();
    return std::exchange(m_newestLive, std::nullopt);
}

}  // namespace parlix::engine
