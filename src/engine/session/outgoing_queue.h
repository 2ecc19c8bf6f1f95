// OutgoingQueue: the protocol lines a connection still has to write, in order, with a lane for
// the lines that must never wait and one for what scripts and the chatbot send.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace parlix::engine {

// Normal lines (typed text, commands, replies) may be held back by pacing. Priority lines (PONG,
// registration) go out before every waiting line and are never held back. Script lines (what
// scripts and the chatbot send) are paced like normal lines but go out only while no normal line
// waits, so a script that queues many lines never holds up what the user types.
enum class OutgoingLane { Normal, Priority, Script };

// Who queued a script line, so that what a stopped script or chatbot still has waiting can be
// dropped. Lines of the other lanes have none (0).
using LineOwner = std::uint64_t;

enum class AppendResult {
    Queued,
    TooLong,  // the line would pass kMaxProtocolLineBytes on the wire; nothing was queued
    Closed,   // the connection is over or closing; nothing was queued
};

// When normal lines may go out. Called by the writer thread under the queue's lock, so an
// implementation needs no lock of its own and must not block.
class PacingPolicy {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~PacingPolicy() = default;
    // The earliest time the next normal line may go out; now or earlier means at once.
    virtual Clock::time_point NextAllowed(Clock::time_point now) = 0;
    // The same for a script line, which may leave room for a normal line that comes later.
    virtual Clock::time_point NextAllowedForScripts(Clock::time_point now) { return NextAllowed(now); }
    // A normal line of `bytes` bytes (CR LF included) was handed to the writer at now.
    virtual void Sent(Clock::time_point now, std::size_t bytes) = 0;
};

// No pacing: every line goes out as soon as the writer can take it.
class UnlimitedPacing final : public PacingPolicy {
public:
    Clock::time_point NextAllowed(Clock::time_point now) override { return now; }
    void Sent(Clock::time_point, std::size_t) override {}
};

// One connection's outgoing lines. Any thread appends; one writer thread takes the lines and
// writes them. Appending never waits for the network: it only takes a lock that the writer holds
// for moments, never while writing. Each line is stored whole in its wire form, so lines from
// different threads never mix and each lane keeps the order of its appends.
class OutgoingQueue {
public:
    using Clock = PacingPolicy::Clock;

    explicit OutgoingQueue(std::unique_ptr<PacingPolicy> pacing = std::make_unique<UnlimitedPacing>());
    OutgoingQueue(const OutgoingQueue&) = delete;
    OutgoingQueue& operator=(const OutgoingQueue&) = delete;

    // Queues the wire form of utf8 (cut at its first CR, LF or NUL, then CR LF; see
    // ToProtocolLine). An empty line goes out as CR LF alone. owner only counts for script lines.
    AppendResult Append(std::string_view utf8, OutgoingLane lane = OutgoingLane::Normal, LineOwner owner = 0);
    // Queues a last normal line (QUIT) behind the waiting normal ones; waiting script lines are
    // dropped (the connection is being ended, scripts have nothing more to say on it). From then
    // on nothing more is accepted and pacing no longer holds lines back, so the rest goes out as
    // fast as it can.
    AppendResult Finish(std::string_view utf8);
    // Drops the waiting script lines whose owner lies in [first, last]; returns how many.
    std::size_t DropScriptLines(LineOwner first, LineOwner last);
    // Ends the queue: waiting lines are dropped, appends fail, the writer's Take returns false.
    void Close();
    bool IsClosed() const;

    // Writer side. Waits for the next line to write: a priority line, else the oldest normal line
    // once pacing allows it. False once the queue is closed.
    bool Take(std::string& line);
    // Takes the line that may go out at now without waiting; false when none may (or closed).
    bool TryTake(std::string& line, Clock::time_point now);
    // The line last taken has been written (or given up on).
    void Written();
    // The writer starts and stops taking lines; WaitUntilWritten only waits while one does.
    void SetWriterAttached(bool attached);

    // Waits at most `limit` until every queued line has been written. True when they were;
    // false at once when no writer is attached or the queue was closed.
    bool WaitUntilWritten(std::chrono::milliseconds limit);
    // Lines queued and not yet taken by the writer.
    std::size_t Waiting() const;
    // The script lines of owners in [first, last] not yet taken by the writer.
    std::size_t WaitingScriptLines(LineOwner first, LineOwner last) const;
    // A QUIT was queued: the server is expected to end the connection.
    bool QuitQueued() const;
    // observer runs (on the appending thread, outside the lock) whenever an append makes more
    // than `above` normal and script lines wait where there were not before. Set before lines
    // are queued.
    void SetBacklogObserver(std::size_t above, std::function<void()> observer);

private:
    struct ScriptLine {
        LineOwner owner;
        std::string line;
    };

    AppendResult AppendLocked(std::string_view utf8, OutgoingLane lane, LineOwner owner);
    // Takes the next paced line (normal first) when pacing allows one at now.
    bool TakePacedLocked(std::string& line, Clock::time_point now, Clock::time_point& retryAt);
    // The next line due at now, taken; otherwise false with retryAt set to when pacing allows
    // one (max() when only an append, Finish or Close can help).
    bool TakeDueLocked(std::string& line, Clock::time_point now, Clock::time_point& retryAt);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unique_ptr<PacingPolicy> m_pacing;
    std::deque<std::string> m_priority;
    std::deque<std::string> m_normal;
    std::deque<ScriptLine> m_script;
    bool m_inFlight = false;  // the writer is writing a line it took
    bool m_writerAttached = false;
    bool m_finishing = false;
    bool m_closed = false;
    bool m_quitQueued = false;
    std::size_t m_backlogAbove = 0;
    std::function<void()> m_backlogObserver;
};

}  // namespace parlix::engine
