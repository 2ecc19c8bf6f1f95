// PendingEchoes: our messages shown as sent before the server relayed them back (echo-message).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/protocol/case_mapping.h"

namespace parlix::engine {

class IRCWINDOWBASE;
struct Message;

// When the server relays our own messages back, a message is shown at once and drawn as pending
// until its echo comes: found by the label the message was sent with (labeled-response), else by
// its target and text, oldest first, as a server relays in order. An error reply carrying the
// label (404, FAIL ...) means the server refused it. UI thread only.
//
// The table is bounded: a server that never answers leaves at most kMaxPending entries (the
// oldest are forgotten and their lines stay drawn as pending, never as sent), and at most
// kMaxBatches labelled batches are followed at once.
class PendingEchoes {
public:
    static constexpr std::size_t kMaxPending = 256;
    static constexpr std::size_t kMaxBatches = 16;

    struct Entry {
        std::string label;  // empty: sent without a label
        std::u16string target;
        std::u16string text;
        // Where the message is shown: the window and the line's number since the first line that
        // window ever stored (LineStore::FirstLineNumber() + index). No window: not shown.
        std::weak_ptr<IRCWINDOWBASE> window;
        std::uint64_t line = 0;
    };

    // A message is about to be queued: its entry, and the label to send it with (empty when the
    // server gives no labels). The text is the message's as the server will relay it.
    std::string Prepare(std::u16string target, std::u16string text, bool labelled);
    // The message last prepared was not queued after all.
    void DropNewest();
    // The message last prepared is shown as line number line of window.
    void Shown(const std::shared_ptr<IRCWINDOWBASE>& window, std::uint64_t line);

    // The entry sent with that label, taken out of the table; nothing for a label we never sent
    // or already settled.
    std::optional<Entry> TakeLabel(std::string_view label);
    // The oldest unlabelled entry for that target and text.
    std::optional<Entry> TakeText(std::u16string_view target, std::u16string_view text, CaseMapping mapping);

    // Puts a taken entry back (it was not settled after all), as the newest.
    void Restore(Entry entry);

    // The label a received message answers: its own label tag, else that of the labelled batch
    // it belongs to. "BATCH +r labeled-response" with a label opens such a batch, "BATCH -r"
    // closes it; true when message was one of those two (nothing else to do with it).
    std::optional<std::string> LabelOf(const Message& message) const;
    bool TakeBatch(const Message& message);

    std::size_t Size() const { return m_pending.size(); }
    // The connection ended: nothing sent on it will be answered. TakeAll hands over what waited.
    void Clear();
    std::deque<Entry> TakeAll();

private:
    std::deque<Entry> m_pending;                  // oldest first
    std::map<std::string, std::string> m_batches;  // open labelled batch reference -> label
    std::uint64_t m_nextLabel = 0;
};

}  // namespace parlix::engine
