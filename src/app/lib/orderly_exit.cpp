// The orderly ending after a termination signal, and the last resort when it does not come.
#include "app/lib/orderly_exit.h"

#include <memory>
#include <thread>

namespace parlix::app {

OrderlyExit::OrderlyExit(Actions actions, std::chrono::milliseconds quitGrace, std::chrono::milliseconds endGrace)
    : m_actions(std::move(actions)), m_quitGrace(quitGrace), m_endGrace(endGrace)
{
}

void OrderlyExit::Heard(int signalNumber)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_heard || m_finished) return;
        m_heard = true;
    }
    // A script that holds the UI thread ends first, so the UI thread can hear the request.
    m_actions.stopScripts();
    m_actions.postQuit();
    std::unique_lock lock(m_mutex);
    const bool began = m_changed.wait_for(lock, m_quitGrace, [this] { return m_quitBegan || m_finished; });
    const bool over = began && m_changed.wait_for(lock, m_endGrace, [this] { return m_finished; });
    if (over) return;
    lock.unlock();
    SaveAndEnd(signalNumber);
}

void OrderlyExit::QuitBegan()
{
    {
        std::lock_guard lock(m_mutex);
        m_quitBegan = true;
    }
    m_changed.notify_all();
}

void OrderlyExit::Finished()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

void OrderlyExit::SaveAndEnd(int signalNumber)
{
    // The stuck thread may hold the settings lock for ever: the save gets a bounded wait, and its
    // thread is left behind when the process ends.
    struct Save {
        std::mutex mutex;
        std::condition_variable done;
        bool saved = false;
    };
    const auto save = std::make_shared<Save>();
    std::thread([save, lastSave = m_actions.lastSave] {
        lastSave();
        {
            std::lock_guard lock(save->mutex);
            save->saved = true;
        }
        save->done.notify_all();
    }).detach();
    {
        std::unique_lock lock(save->mutex);
        save->done.wait_for(lock, kSaveGrace, [&] { return save->saved; });
    }
    m_actions.endNow(signalNumber);
}

}  // namespace parlix::app
