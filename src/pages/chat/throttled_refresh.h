// Runs a refresh soon after something changed, but not more often than a set interval.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace parlix::pages {

// A busy channel announces member changes for nearly every received line; rebuilding the names
// pane that often would cost more than handling the lines. The first change after a quiet spell
// is shown on the next turn of the event loop; further changes wait for the interval.
class ThrottledRefresh {
public:
    ThrottledRefresh(QObject* owner, int intervalMs, std::function<void()> refresh);

    // Something changed: refresh soon.
    void Request();
    // Runs a pending refresh now.
    void Flush();
    bool IsPending() const { return m_timer.isActive(); }

private:
    void Run();

    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    int m_intervalMs;
    std::function<void()> m_refresh;
};

}  // namespace parlix::pages
