// The away state Parlix sets: chosen in the tray, or automatic after minutes without input.
#pragma once

#include <chrono>

namespace parlix::pages {

// Decides when to mark the user away and back; the caller sends the lines. Times come from the
// caller (steady clock), so tests step them. An automatic absence ends with the next input; one
// the user chose ends only when the user clears it, since typing a line while away on purpose
// (an answer to a friend) should not announce a return.
class AutoAway {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class Change { None, GoAway, ComeBack };

    explicit AutoAway(TimePoint now) : m_lastInput(now) {}

    // Minutes without input before going away; 0 (the default) never.
    void SetMinutes(int minutes) { m_minutes = minutes; }
    int Minutes() const { return m_minutes; }
    // A key press or click in any Parlix window.
    Change OnInput(TimePoint now);
    // Called now and then (a timer): goes away once the idle time reaches the minutes.
    Change OnTick(TimePoint now);
    // The tray's Away entry: toggles the chosen absence (also ending an automatic one).
    Change Toggle(TimePoint now);

    bool Away() const { return m_state != State::Present; }
    bool Automatic() const { return m_state == State::Automatic; }

private:
    enum class State { Present, Automatic, Chosen };

    State m_state = State::Present;
    TimePoint m_lastInput;
    int m_minutes = 0;
};

}  // namespace parlix::pages
