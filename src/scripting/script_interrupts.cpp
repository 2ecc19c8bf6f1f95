// The registry of running scripts' interrupts, per session handle.
#include "scripting/script_interrupts.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace parlix::scripting {

namespace {

// One running script's interrupt. Its own lock lets the registration's end wait for an interrupt
// that is being called, so an interrupt never reaches a script that has already ended (its
// engine or child is gone by then).
struct Interrupt {
    std::mutex mutex;
    bool live = true;
    std::function<void()> call;

    void Fire()
    {
        std::lock_guard lock(mutex);
        if (live) call();
    }
};

struct Entry {
    std::uint64_t id;
    std::uint64_t session;
    std::shared_ptr<Interrupt> interrupt;
};

// The registry's one lock guards these; it is never held while an interrupt is called.
std::mutex g_mutex;
std::vector<Entry> g_entries;
std::uint64_t g_nextId = 1;
// Sessions whose scripts were stopped, and whether the program is quitting: a script that
// starts afterwards (a trigger matched just before the session closed) is stopped at once, so
// joining the session thread never waits for it. Handles are never reused.
std::set<std::uint64_t> g_stoppedSessions;
bool g_quitting = false;

template <class Match>
void FireMatching(Match match)
{
    std::vector<std::shared_ptr<Interrupt>> toFire;
    {
        std::lock_guard lock(g_mutex);
        for (const auto& entry : g_entries) {
            if (match(entry)) toFire.push_back(entry.interrupt);
        }
    }
    for (const auto& interrupt : toFire) interrupt->Fire();
}

}  // namespace

ScriptInterruptRegistration::ScriptInterruptRegistration(std::uint64_t sessionHandle, std::function<void()> interrupt)
{
    auto entry = std::make_shared<Interrupt>();
    entry->call = std::move(interrupt);
    bool stopped = false;
    {
        std::lock_guard lock(g_mutex);
        m_id = g_nextId++;
        g_entries.push_back({m_id, sessionHandle, entry});
        stopped = g_quitting || g_stoppedSessions.contains(sessionHandle);
    }
    if (stopped) entry->Fire();
}

ScriptInterruptRegistration::~ScriptInterruptRegistration()
{
    std::shared_ptr<Interrupt> entry;
    {
        std::lock_guard lock(g_mutex);
        const auto found = std::find_if(g_entries.begin(), g_entries.end(),
                                        [this](const Entry& candidate) { return candidate.id == m_id; });
        if (found == g_entries.end()) return;
        entry = found->interrupt;
        g_entries.erase(found);
    }
    std::lock_guard lock(entry->mutex);
    entry->live = false;
}

void InterruptScripts(std::uint64_t sessionHandle)
{
    {
        std::lock_guard lock(g_mutex);
        if (sessionHandle != 0) g_stoppedSessions.insert(sessionHandle);
    }
    FireMatching([sessionHandle](const Entry& entry) { return entry.session == sessionHandle; });
}

void ResumeScripts(std::uint64_t sessionHandle)
{
    std::lock_guard lock(g_mutex);
    g_stoppedSessions.erase(sessionHandle);
}

void InterruptAllScripts()
{
    {
        std::lock_guard lock(g_mutex);
        g_quitting = true;
    }
    FireMatching([](const Entry&) { return true; });
}

}  // namespace parlix::scripting
