// The away state Parlix sets: chosen in the tray, or automatic after minutes without input.
#include "pages/tray/model/auto_away.h"

namespace parlix::pages {

AutoAway::Change AutoAway::OnInput(TimePoint now)
{
    m_lastInput = now;
    if (m_state != State::Automatic) return Change::None;
    m_state = State::Present;
    return Change::ComeBack;
}

AutoAway::Change AutoAway::OnTick(TimePoint now)
{
    if (m_minutes <= 0 || m_state != State::Present) return Change::None;
    if (now - m_lastInput < std::chrono::minutes(m_minutes)) return Change::None;
    m_state = State::Automatic;
    return Change::GoAway;
}

AutoAway::Change AutoAway::Toggle(TimePoint now)
{
    m_lastInput = now;
    if (m_state == State::Present) {
        m_state = State::Chosen;
        return Change::GoAway;
    }
    m_state = State::Present;
    return Change::ComeBack;
}

}  // namespace parlix::pages
