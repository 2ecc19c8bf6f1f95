// OutgoingQueue: three lanes, the pacing seam and the hand-over to the writer thread.
#include "engine/session/outgoing_queue.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/session/protocol_line.h"

namespace parlix::engine {

namespace {

// "QUIT", "quit :bye": the command word alone decides, as the server reads it.
bool IsQuit(std::string_view line)
{
    constexpr std::string_view kQuit = "QUIT";
    // The comparison below reads four characters of line whatever its length, so a shorter line
    // has to leave first.
    if (line.size() < kQuit.size()) return false;
    const bool same = std::equal(kQuit.begin(), kQuit.end(), line.begin(), [](char a, char b) {
        return a == std::toupper(static_cast<unsigned char>(b));
    });
    // The word must end here, so "QUITTER" is no QUIT. The '\r' covers a bare QUIT, which arrives
    // in wire form as "QUIT\r\n".
    return same && (line.size() == kQuit.size() || line[kQuit.size()] == ' ' || line[kQuit.size()] == '\r');
}

// The tags in front of a line ("@label=p1 PRIVMSG ...") have a budget of their own beside the
// 512 bytes of the message: a server counts them apart.
bool FitsOnWire(std::string_view line)
{
    constexpr std::size_t kMaxTagBytes = 4096;  // "@", the tags and the blank after them
    std::size_t tagBytes = 0;
    if (line.starts_with('@')) {
        const std::size_t blank = line.find(' ');
        // With no blank there is no message after the tags, so the whole line is held to the
        // message limit.
        if (blank == std::string_view::npos) return line.size() <= kMaxProtocolLineBytes;
        tagBytes = blank + 1;
    }
    // "@label=p1 PRIVMSG bob :hi\r\n" has its blank at index 9, so 10 bytes count as tags and the
    // other 17 as the message.
    return tagBytes <= kMaxTagBytes && line.size() - tagBytes <= kMaxProtocolLineBytes;
}

}  // namespace

// A null policy is replaced here because the taking side calls m_pacing without a check.
OutgoingQueue::OutgoingQueue(std::unique_ptr<PacingPolicy> pacing)
    : m_pacing(pacing ? std::move(pacing) : std::make_unique<UnlimitedPacing>())
{
}

// The caller holds m_mutex. Both refusals come before any member is changed, so a refused line
// leaves no trace, not even in m_quitQueued.
AppendResult OutgoingQueue::AppendLocked(std::string_view utf8, OutgoingLane lane, LineOwner owner)
{
    if (m_closed || m_finishing) return AppendResult::Closed;
    std::string line = ToProtocolLine(utf8);
    if (!FitsOnWire(line)) return AppendResult::TooLong;
    // Has to look at the line before the switch moves it into a lane.
    if (IsQuit(line)) m_quitQueued = true;
    switch (lane) {
    case OutgoingLane::Priority:
        m_priority.push_back(std::move(line));
        break;
    case OutgoingLane::Normal:
        m_normal.push_back(std::move(line));
        break;
    case OutgoingLane::Script:
        m_script.push_back({owner, std::move(line)});
        break;
    }
    return AppendResult::Queued;
}

AppendResult OutgoingQueue::Append(std::string_view utf8, OutgoingLane lane, LineOwner owner)
{
    AppendResult result;
    std::function<void()> observer;
    {
        std::lock_guard lock(m_mutex);
        result = AppendLocked(utf8, lane, owner);
        const bool paced = lane != OutgoingLane::Priority;
        // Equality makes this fire on the crossing only: with m_backlogAbove at 10, the append
        // that makes 11 lines wait fires and the twelfth does not. It can fire again once the
        // count has fallen to 10 or less.
        const bool crossed = paced && m_normal.size() + m_script.size() == m_backlogAbove + 1;
        // A refused append can meet the same count without adding a line, hence the check of
        // result. The observer is copied under the lock and run after it is released, so it may
        // call the queue itself without deadlock.
        if (result == AppendResult::Queued && crossed) observer = m_backlogObserver;
    }
    if (result == AppendResult::Queued) m_changed.notify_all();
    if (observer) observer();
    return result;
}

AppendResult OutgoingQueue::Finish(std::string_view utf8)
{
    AppendResult result;
    {
        std::lock_guard lock(m_mutex);
        // Must come before m_finishing is set, since AppendLocked refuses every line from then on.
        result = AppendLocked(utf8, OutgoingLane::Normal, 0);
        // Set even when the last line was too long: the queue still stops accepting and drains
        // what waits.
        if (!m_closed) m_finishing = true;
        m_script.clear();
    }
    // Notifies whatever the result: a writer sleeping until a pacing time must look again now that
    // pacing is off.
    m_changed.notify_all();
    return result;
}

void OutgoingQueue::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_normal.clear();
        m_script.clear();
        m_priority.clear();
    }
    m_changed.notify_all();
}

std::size_t OutgoingQueue::DropScriptLines(LineOwner first, LineOwner last)
{
    std::size_t dropped = 0;
    {
        std::lock_guard lock(m_mutex);
        // Both ends of the range count. A line the writer has already taken is no longer in
        // m_script and still goes out.
        dropped = std::erase_if(m_script, [&](const ScriptLine& line) { return line.owner >= first && line.owner <= last; });
    }
    // WaitUntilWritten may be waiting for exactly these lines.
    if (dropped > 0) m_changed.notify_all();
    return dropped;
}

bool OutgoingQueue::IsClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

bool OutgoingQueue::TakeDueLocked(std::string& line, Clock::time_point now, Clock::time_point& retryAt)
{
    retryAt = Clock::time_point::max();
    // Priority lines are not reported to the pacing policy, so they use up nothing of what it
    // allows the other lanes.
    if (!m_priority.empty()) {
        line = std::move(m_priority.front());
        m_priority.pop_front();
        m_inFlight = true;
        return true;
    }
    return TakePacedLocked(line, now, retryAt);
}

bool OutgoingQueue::TakePacedLocked(std::string& line, Clock::time_point now, Clock::time_point& retryAt)
{
    if (m_normal.empty() && m_script.empty()) return false;
    const bool normal = !m_normal.empty();
    // While finishing, allowed equals now and the check below cannot hold the line back. The
    // script limit is asked for only when no normal line waits.
    const auto allowed = m_finishing ? now : normal ? m_pacing->NextAllowed(now) : m_pacing->NextAllowedForScripts(now);
    if (allowed > now) {
        retryAt = allowed;
        return false;
    }
    if (normal) {
        line = std::move(m_normal.front());
        m_normal.pop_front();
    } else {
        line = std::move(m_script.front().line);
        m_script.pop_front();
    }
    m_pacing->Sent(now, line.size());
    // Set under the same lock as the removal, so WaitUntilWritten cannot find the lanes empty and
    // miss the line being written.
    m_inFlight = true;
    return true;
}

bool OutgoingQueue::Take(std::string& line)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_closed) return false;
        Clock::time_point retryAt;
        // Everything is judged afresh after each wake, so a spurious one, or one meant for
        // WaitUntilWritten, does no harm.
        if (TakeDueLocked(line, Clock::now(), retryAt)) return true;
        // A new line, Finish or Close wakes the writer before that time.
        if (retryAt == Clock::time_point::max()) {
            m_changed.wait(lock);
        } else {
            m_changed.wait_until(lock, retryAt);
        }
    }
}

bool OutgoingQueue::TryTake(std::string& line, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    Clock::time_point retryAt;
    return !m_closed && TakeDueLocked(line, now, retryAt);
}

void OutgoingQueue::Written()
{
    {
        std::lock_guard lock(m_mutex);
        m_inFlight = false;
    }
    // The writer and the threads in WaitUntilWritten share one condition variable, so waking a
    // single thread could pick the wrong one.
    m_changed.notify_all();
}

void OutgoingQueue::SetWriterAttached(bool attached)
{
    {
        std::lock_guard lock(m_mutex);
        m_writerAttached = attached;
    }
    m_changed.notify_all();
}

bool OutgoingQueue::WaitUntilWritten(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    const auto allWritten = [this] { return m_priority.empty() && m_normal.empty() && m_script.empty() && !m_inFlight; };
    m_changed.wait_for(lock, limit, [&] { return allWritten() || m_closed || !m_writerAttached; });
    // Close empties the lanes too, which would look like success, so m_closed is tested again.
    // After a time-out, allWritten gives the answer.
    return allWritten() && !m_closed;
}

std::size_t OutgoingQueue::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_priority.size() + m_normal.size() + m_script.size();
}

std::size_t OutgoingQueue::WaitingScriptLines(LineOwner first, LineOwner last) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::ranges::count_if(
        m_script, [&](const ScriptLine& line) { return line.owner >= first && line.owner <= last; }));
}

bool OutgoingQueue::QuitQueued() const
{
    std::lock_guard lock(m_mutex);
    return m_quitQueued;
}

void OutgoingQueue::SetBacklogObserver(std::size_t above, std::function<void()> observer)
{
    std::lock_guard lock(m_mutex);
    m_backlogAbove = above;
    m_backlogObserver = std::move(observer);
}

}  // namespace parlix::engine
