// Server-kept history of channels and queries: the requests, the batches that answer them, and
// which of their messages a window still lacks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/protocol/message.h"
#include "engine/store/line_time.h"

namespace parlix::engine {

// The newest message a window has from the server: where a later fetch starts.
struct HistoryMark {
    LineTime time = 0;  // 0: the window has nothing from the server yet
    std::string msgid;  // empty when the server gave none
};

// The request for a window's latest `limit` messages: all recent ones without a mark, else only
// those after it (by msgid when known, else by time).
//   {"#c", {}, 100}                  -> "CHATHISTORY LATEST #c * 100"
//   {"#c", {t, "abc"}, 100}          -> "CHATHISTORY LATEST #c msgid=abc 100"
//   {"#c", {1319042451620, ""}, 50}  -> "CHATHISTORY LATEST #c timestamp=2011-10-19T16:40:51.620Z 50"
std::string HistoryRequest(std::u16string_view target, const HistoryMark& mark, int limit);

// The time a received message happened: its server-time tag, else `arrival`.
LineTime MessageTime(const Message& message, LineTime arrival);

// How far a live message's server-time may lie before the arrival of its read: clocks of
// servers and clients differ by a few seconds, and relaying takes a moment.
inline constexpr LineTime kPlaybackSlackMs = 60'000;

// True when a message handled as live traffic is really played back: it sits inside a batch
// (of the batches this client negotiates, only history and a bouncer's playback hold messages;
// history batches never reach the handlers), or its server-time lies more than
// kPlaybackSlackMs before arrival, as in a bouncer's replay of what was said while the client
// was away. time is MessageTime(message, arrival).
//   "@time=2020-01-01T00:00:00.000Z :bob!b@h PRIVMSG me :hi", arrived now -> true
bool IsPlayedBack(const Message& message, LineTime time, LineTime arrival);

// The session thread's form of the time test, on a line's raw tags (before it is parsed): its
// server-time lies more than kPlaybackSlackMs before arrival. A bouncer without batches replays
// what was said while nobody was attached as plain lines that only their times tell apart.
//   "time=2020-01-01T00:00:00.000Z", arrived now -> true;   "", or a time just now -> false
bool HasPlaybackTime(std::string_view tags, LineTime arrival);

// True when message, which happened at time, is what the mark stands for or older: before the
// mark, its very message (by msgid), or at its very time without an id to tell them apart.
bool IsUpToMark(const HistoryMark& mark, const Message& message, LineTime time);

// Moves mark to message when it is not older than the mark.
void AdvanceHistoryMark(HistoryMark& mark, const Message& message, LineTime time);

// One finished history batch: the messages a server sent for target, in time order.
struct HistoryBatch {
    std::u16string target;
    struct Entry {
        Message message;
        LineTime time = 0;
    };
    std::vector<Entry> entries;
    // Older messages of the batch that were not kept (beyond the batch bound).
    std::size_t leftOut = 0;
};

// Keeps the newest `most` entries of batch (by time, arrival order among equal times), adding
// the others to leftOut; the entries end up in time order.
void KeepNewest(HistoryBatch& batch, std::size_t most);

// Sorts the messages of history batches out of a connection's traffic (UI thread). A batch opens
// with "BATCH +ref chathistory <target>" (or a batch nested in one), gathers every message tagged
// "batch=ref" and is finished by "BATCH -ref". Sizes are bounded so that a server cannot make the
// client hold unbounded history: at most kMaxOpen open batches, and of each batch the newest
// maxEntries messages (a history answer ends with the latest, which the user asked for); the
// older ones are counted in leftOut. A batch holds at most twice maxEntries while it is open.
class HistoryBatches {
public:
    static constexpr std::size_t kMaxOpen = 32;
    static constexpr std::size_t kMaxEntries = 10'000;

    explicit HistoryBatches(std::size_t maxEntries = kMaxEntries) : m_maxEntries(maxEntries) {}

    // True when message belongs to history (it opened, closed or is inside a history batch) and
    // must not be handled as live traffic. arrival is the time of its read.
    bool Take(const Message& message, LineTime arrival);
    // The batches finished since the last call, in the order they finished.
    std::vector<HistoryBatch> TakeFinished();
    // The connection ended: open batches are dropped.
    void Clear();

private:
    struct Open {
        std::string ref;
        std::string outer;  // the history batch this one is nested in, or empty
        HistoryBatch batch;
    };
    Open* Find(std::string_view ref);
    bool OnBatch(const Message& message);

    std::size_t m_maxEntries;
    std::vector<Open> m_open;
    std::vector<HistoryBatch> m_finished;
};

// The session thread's view of history batches: which received lines belong to one, so that old
// messages do not trigger scripts. Fed every line in order (tags and the rest as SplitTags cuts
// them); the BATCH lines that open and close a history batch count as history too.
class HistoryLineFilter {
public:
    bool IsHistory(std::string_view tags, std::string_view untagged);

private:
    std::vector<std::string> m_refs;  // open history batches, nested ones included
};

// Which messages of a fetch a window still lacks (UI thread, one per window). Live messages that
// arrive while the fetch is out are noted, so that neither they nor the lines the window had
// before (the mark) are shown a second time; nor are the lines the user sent since the mark,
// which come back from the user's own nick.
class HistoryGap {
public:
    // A fetch from mark was sent. What was noted during an earlier fetch that ended with its
    // connection is kept: the new fetch starts from the same mark.
    // asked: the number of messages the request asked for.
    void Requested(const HistoryMark& mark, std::size_t asked);
    bool IsRequested() const { return m_requested; }
    // What the fetch that is out asked for; 0 when none is out.
    std::size_t Asked() const { return m_requested ? m_asked : 0; }
    // A live message was shown in the window at time while a fetch is out.
    void ShownLive(const Message& message, LineTime time);
    // The user sent text to the window; dropped once a later live message moved the mark.
    void SentOwn(std::u16string_view text);
    void ForgetOwn() { m_own.clear(); }
    // True when a history message is new to the window; it is then counted as shown. fromMe: the
    // message comes from the user's own nick.
    bool IsNew(const Message& message, LineTime time, bool fromMe);
    // The fetch's batch has been shown (or the server refused it): the newest live message seen
    // meanwhile, to move the window's mark to, and the notes are cleared.
    std::optional<HistoryMark> Finished();
    // The connection ended with the fetch out; the next fetch starts from the same mark.
    void Abandoned() { m_requested = false; }

private:
    static constexpr std::size_t kMaxKeys = 4096;
    static constexpr std::size_t kMaxOwn = 64;
    static std::string Key(const Message& message, LineTime time);

    bool m_requested = false;
    std::size_t m_asked = 0;
    HistoryMark m_from;
    // Looked up for every message of a batch of up to HistoryBatches::kMaxEntries: a set, so
    // that showing a long batch is not quadratic.
    std::unordered_set<std::string> m_seen;
    std::optional<HistoryMark> m_newestLive;
    std::vector<std::u16string> m_own;
};

}  // namespace parlix::engine
