// In-process engine runs for the benchmarks: the calling thread as the UI thread, and a chat
// view that only counts the lines it is given.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/model/chat_view.h"
#include "engine/session/ui_dispatcher.h"

namespace bench {

// The thread that makes it is the UI thread; it runs posted tasks until told to stop.
class LoopDispatcher : public parlix::engine::UiDispatcher {
public:
    bool IsUiThread() const override { return std::this_thread::get_id() == m_ui; }
    void Post(std::function<void()> task) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_posted.notify_one();
    }
    // Runs tasks until done() holds, checked before each round of tasks: a thread that makes it
    // hold posts a task (an empty one will do) to end the wait.
    void RunUntil(const std::function<bool()>& done)
    {
        std::deque<std::function<void()>> batch;
        while (!done()) {
            {
                std::unique_lock lock(m_mutex);
                m_posted.wait(lock, [this] { return !m_tasks.empty(); });
                batch.swap(m_tasks);
            }
            for (auto& task : batch) task();
            batch.clear();
        }
    }

private:
    std::thread::id m_ui = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

class CountingView : public parlix::engine::ChatView {
public:
    void ShowLines(std::shared_ptr<const parlix::engine::LineStore>, std::size_t) override {}
    void LineAdded(std::size_t, int) override { ++appended; }
    void LinesDropped(std::size_t) override {}
    void SetTopic(std::string_view) override {}
    void ScrollToEnd() override {}
    void FocusInput() override {}
    std::size_t appended = 0;
};

}  // namespace bench
