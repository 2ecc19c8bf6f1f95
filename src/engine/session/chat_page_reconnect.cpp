// ChatPageModel: the reconnect countdown and the lines still waiting to be sent.
#include "engine/session/chat_page_model.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/session/outgoing_queue.h"

namespace parlix::engine {

// Keeps one optional deadline for the next connection attempt and turns it, together with the
// queue of outgoing lines, into two numbers for the page. PlanReconnect sets the deadline, and
// Tick starts the connection once the clock reaches it. ShowProgress announces a number only when
// it differs from the last one shown, and runs the ticker just while a deadline or a backlog
// exists.
void ChatPageModel::SetReconnectTiming(ReconnectTiming timing, ReconnectBackoff::Clock clock)
{
    // Copied before the next line moves the clock away; in the other order m_clock would be left
    // moved-from.
    m_clock = clock;
    m_backoff = ReconnectBackoff(timing, std::move(clock));
}

void ChatPageModel::PlanReconnect()
{
    m_reconnectAt = m_clock() + m_backoff.NextDelay();
}

void ChatPageModel::CancelReconnect()
{
    m_reconnectAt.reset();
}

void ChatPageModel::StopReconnect()
{
    CancelReconnect();
    m_backoff.Reset();
    ShowProgress();
}

int ChatPageModel::ReconnectCountdown() const
{
    if (!m_reconnectAt) return 0;
    const auto left = *m_reconnectAt - m_clock();
    // Rounded up, so the bar never shows 0 s while the wait still runs.
    return std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count()));
}

std::size_t ChatPageModel::WaitingLines() const
{
    const auto outgoing = m_session ? m_session->Outgoing() : nullptr;
    const std::size_t waiting = outgoing ? outgoing->Waiting() : 0;
    // A backlog within one burst counts as none: with a burst of 5, 5 lines give 0 and 6 give 6.
    return waiting > m_sendBurst ? waiting : 0;
}

void ChatPageModel::Tick()
{
    if (m_reconnectAt && m_clock() >= *m_reconnectAt) {
        // Cleared before the connection starts, so a deadline planned during that call is kept.
        m_reconnectAt.reset();
        StartConnection(true);
    }
    ShowProgress();
}

void ChatPageModel::ShowProgress()
{
    if (const int countdown = ReconnectCountdown(); countdown != m_shownCountdown) {
        m_shownCountdown = countdown;
        RaisePropertyChanged("ReconnectCountdown");
    }
    if (const std::size_t waiting = WaitingLines(); waiting != m_shownWaiting) {
        m_shownWaiting = waiting;
        RaisePropertyChanged("WaitingLines");
    }
    const bool needed = m_reconnectAt || m_shownWaiting > 0;
    if (needed == m_ticking) return;
    m_ticking = needed;
    if (m_ticker) m_ticker(needed);
}

}  // namespace parlix::engine
