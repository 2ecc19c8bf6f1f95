// Hears SIGTERM, SIGINT and SIGHUP on a thread of its own, whatever the UI thread is doing.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace parlix::app {

// Handlers for SIGTERM, SIGINT and SIGHUP only write the signal's number into a pipe (the one
// thing a handler may safely do). A watcher thread reads the pipe and hands each signal to
// `heard` on that thread, so a signal is acted on even while the UI thread runs a script or is
// stuck: the UI loop is not needed to hear it. One instance per process; the handlers go back to
// the default action when it is destroyed.
class TerminationSignals {
public:
    // Installs the handlers before any window exists, so a signal during start-up is kept in
    // the pipe and handled once the watcher runs, instead of killing the process unsaved.
    // False when the pipe cannot be made. Calling it again does nothing.
    static bool Install();

    // Installs the handlers when Install was not called, and starts the watcher.
    explicit TerminationSignals(std::function<void(int signalNumber)> heard);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or the handlers could not be set up; the signals then keep their
    // default action.
    bool IsActive() const { return m_watcher.joinable(); }

private:
    void Watch();

    std::function<void(int)> m_heard;
    std::atomic<bool> m_stopping{false};
    std::thread m_watcher;
};

}  // namespace parlix::app
