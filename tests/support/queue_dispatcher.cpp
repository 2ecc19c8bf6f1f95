// QueueDispatcher: posted tasks kept until the test thread runs them.
#include "support/queue_dispatcher.h"

#include <chrono>

namespace parlix::test {

void QueueDispatcher::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_posted.notify_all();
}

int QueueDispatcher::Drain()
{
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty()) return ran;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        ++ran;
    }
}

bool QueueDispatcher::DrainUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // done() may turn true without a post (another thread finishing), so look again often.
        std::unique_lock lock(m_mutex);
        m_posted.wait_for(lock, std::chrono::milliseconds(5), [this] { return !m_tasks.empty(); });
    }
}

std::size_t QueueDispatcher::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

}  // namespace parlix::test
