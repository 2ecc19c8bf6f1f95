// Background packing: one thread for the whole process, fed through a queue.
#include "engine/store/block_packer.h"

#include <pthread.h>
#include <sched.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

namespace parlix::engine {

namespace {

class Packer {
public:
    Packer() : m_thread([this] { Run(); }) {}
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;
    // At exit the jobs still queued are ended unpacked: packing them would only delay the exit,
    // and nobody waits for one forever.
    ~Packer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_queued.notify_one();
        m_thread.join();
    }

    void Add(std::shared_ptr<PackJob> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_queued.notify_one();
    }

private:
    void Run()
    {
        // Packing waits while the cores have other work: a flood is taken in and shown at full
        // speed, and packed as soon as a core is free.
        const sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
        for (;;) {
            std::shared_ptr<PackJob> job;
            bool stopping = false;
            {
                std::unique_lock lock(m_mutex);
                m_queued.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty()) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                stopping = m_stopping;
            }
            if (!stopping) job->packed = PackBlock(std::string_view(job->plain.get(), job->size));
            job->plain.reset();
            job->done.store(true, std::memory_order_release);
            job->done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::shared_ptr<PackJob>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;  // last: it starts once the members it uses are made
};

}  // namespace

void PackInBackground(std::shared_ptr<PackJob> job)
{
    static Packer packer;
    packer.Add(std::move(job));
}

void WaitForPacking(const PackJob& job)
{
    job.done.wait(false, std::memory_order_acquire);
}

}  // namespace parlix::engine
