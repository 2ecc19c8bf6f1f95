// The table of our messages waiting for their echo.
#include "engine/session/pending_echoes.h"

#include <algorithm>

#include "engine/model/irc_window.h"
#include "engine/protocol/message.h"
#include "engine/protocol/message_tags.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {

// Remembers each sent message until its echo claims it by label or by target and text. Prepare
// adds the entry at the back, and DropNewest and Shown act on that back entry, so they must follow
// their own Prepare before the next one. The take methods remove an entry from wherever it stands,
// and Restore returns it at the back. TakeBatch records which label an open batch answers, and
// LabelOf uses that for messages carrying only a batch tag.
std::string PendingEchoes::Prepare(std::u16string target, std::u16string text, bool labelled)
{
    // Short and plain, so it needs no escaping as a tag value: "p1", "p2" ...
    std::string label = labelled ? "p" + std::to_string(++m_nextLabel) : std::string();
    if (m_pending.size() >= kMaxPending) m_pending.pop_front();
    m_pending.push_back({label, std::move(target), std::move(text), {}, 0});
    return label;
}

void PendingEchoes::DropNewest()
{
    if (!m_pending.empty()) m_pending.pop_back();
}

void PendingEchoes::Shown(const std::shared_ptr<IRCWINDOWBASE>& window, std::uint64_t line)
{
    // A window never set counts as expired, so the first call fills the entry in and a second
    // leaves it alone while that window lives.
    if (m_pending.empty() || !m_pending.back().window.expired()) return;
    m_pending.back().window = window;
    m_pending.back().line = line;
}

std::optional<PendingEchoes::Entry> PendingEchoes::TakeLabel(std::string_view label)
{
    if (label.empty()) return std::nullopt;
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [&](const Entry& entry) { return entry.label == label; });
    if (found == m_pending.end()) return std::nullopt;
    Entry entry = std::move(*found);
    m_pending.erase(found);
    return entry;
}

std::optional<PendingEchoes::Entry> PendingEchoes::TakeText(std::u16string_view target, std::u16string_view text,
                                                            CaseMapping mapping)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(), [&](const Entry& entry) {
        // Labelled entries are left for TakeLabel. The text must match exactly, the target only
        // under the server's case rules.
        return entry.label.empty() && entry.text == text && NamesMatch(entry.target, target, mapping);
    });
    if (found == m_pending.end()) return std::nullopt;
    Entry entry = std::move(*found);
    m_pending.erase(found);
    return entry;
}

void PendingEchoes::Restore(Entry entry)
{
    if (m_pending.size() >= kMaxPending) m_pending.pop_front();
    m_pending.push_back(std::move(entry));
}

std::optional<std::string> PendingEchoes::LabelOf(const Message& message) const
{
    if (auto label = TagValue(message.tags, "label")) return label;
    const auto batch = TagValue(message.tags, "batch");
    if (!batch) return std::nullopt;
    const auto found = m_batches.find(*batch);
    if (found == m_batches.end()) return std::nullopt;
    return found->second;
}

bool PendingEchoes::TakeBatch(const Message& message)
{
    // "@label=p3 BATCH +r1 labeled-response" ... "BATCH -r1"
    if (message.command != u"BATCH" || message.params.empty() || message.params[0].size() < 2) return false;
    const std::u16string& reference = message.params[0];
    const std::string name = ToUtf8(std::u16string_view(reference).substr(1));
    // "-r1" is looked up as "r1". Closing a batch that was not recorded here gives false.
    if (reference.front() == u'-') return m_batches.erase(name) > 0;
    if (reference.front() != u'+' || message.Param(1) != u"labeled-response") return false;
    const auto label = TagValue(message.tags, "label");
    if (!label || m_batches.size() >= kMaxBatches) return false;
    m_batches[name] = *label;
    return true;
}

std::deque<PendingEchoes::Entry> PendingEchoes::TakeAll()
{
    std::deque<Entry> taken = std::move(m_pending);
    // A moved-from deque has no guaranteed content, so it is cleared explicitly, along with the
    // batches.
    Clear();
    return taken;
}

void PendingEchoes::Clear()
{
    // m_nextLabel keeps counting, so a label from before the clear is not given out again.
    m_pending.clear();
    m_batches.clear();
}

}  // namespace parlix::engine
