// What a termination signal does: the orderly ending when the UI thread can do it, a last save
// and an ending at once when it cannot.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace parlix::app {

// The program ends the orderly way whenever it can: running scripts are stopped, the UI thread
// closes every window and leaves its loop, and the entry makes the final save. Only when the UI
// thread does not begin that within quitGrace (it is stuck in something no stop reaches), or the
// ending is not over within endGrace (a thread that will not join), the settings are saved from
// the signal's thread and the process ends at once, so a signal always ends the program and the
// settings are never lost.
class OrderlyExit {
public:
    struct Actions {
        std::function<void()> stopScripts;   // any thread
        std::function<void()> postQuit;      // asks the UI thread to quit; it calls QuitBegan there
        std::function<void()> lastSave;      // may block; runs on a thread of its own
        std::function<void(int)> endNow;     // ends the process as the signal would
    };

    static constexpr std::chrono::milliseconds kQuitGrace{3000};
    static constexpr std::chrono::milliseconds kEndGrace{15000};
    // How long the last save may take before the process ends without it.
    static constexpr std::chrono::milliseconds kSaveGrace{2000};

    explicit OrderlyExit(Actions actions, std::chrono::milliseconds quitGrace = kQuitGrace,
                         std::chrono::milliseconds endGrace = kEndGrace);

    // The signal's thread: returns once the ending is under way or over (or never, when it ends
    // the process itself). Signals after the first change nothing.
    void Heard(int signalNumber);
    // UI thread: the orderly ending has begun.
    void QuitBegan();
    // The entry: the final save is done.
    void Finished();

private:
    void SaveAndEnd(int signalNumber);

    Actions m_actions;
    const std::chrono::milliseconds m_quitGrace;
    const std::chrono::milliseconds m_endGrace;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_heard = false;
    bool m_quitBegan = false;
    bool m_finished = false;
};

}  // namespace parlix::app
