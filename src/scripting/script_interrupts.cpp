// The registry of running scripts' interrupts, per session handle, and the watchdog thread that
// stops scripts over their budgets.
#include "scripting/script_interrupts.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "scripting/process_memory.h"
#include "scripting/script_budgets.h"

namespace parlix::scripting {

namespace {

using Clock = std::chrono::steady_clock;

// How often the watchdog looks at the memory while a watched script runs: a script that
// allocates in a loop grows by some hundred megabytes a second at most, so it is caught close to
// its budget.
constexpr auto kMemoryPoll = std::chrono::milliseconds(10);

// One running script's interrupt. Its own lock lets the registration's end wait for an interrupt
// that is being called, so an interrupt never reaches a script that has already ended (its
// engine or child is gone by then).
struct Interrupt {
    std::mutex mutex;
    bool live = true;
    std::function<void(StopReason)> call;

    void Fire(StopReason reason)
    {
        std::lock_guard lock(mutex);
        if (live) call(reason);
    }
};

struct Entry {
    std::uint64_t id;
    std::uint64_t session;
    std::shared_ptr<Interrupt> interrupt;
    ScriptLimits limits;
    std::size_t residentAtStart = 0;
    bool overBudget = false;  // the watchdog fired it already
};

struct Firing {
    std::shared_ptr<Interrupt> interrupt;
    StopReason reason;
};

// The registry's one lock guards these; it is never held while an interrupt is called.
class Registry {
public:
    ~Registry()
    {
        {
            std::lock_guard lock(mutex);
            ending = true;
        }
        changed.notify_all();
        if (watchdog.joinable()) watchdog.join();
    }

    std::mutex mutex;
    std::condition_variable changed;  // the entries changed, or the registry is ending
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    // Sessions whose scripts were stopped, and whether the program is quitting: a script that
    // starts afterwards (a trigger matched just before the session closed) is stopped at once, so
    // joining the session thread never waits for it. Handles are never reused.
    std::set<std::uint64_t> stoppedSessions;
    bool quitting = false;
    bool ending = false;
    std::thread watchdog;  // started with the first script that has limits

    void StartWatchdog()
    {
        if (!watchdog.joinable()) watchdog = std::thread([this] { Watch(); });
    }

private:
    // The checks of one wake-up, under the lock: what to fire, and when to look again.
    Clock::time_point Check(std::vector<Firing>& firing)
    {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        const bool watchMemory = std::any_of(entries.begin(), entries.end(), [](const Entry& entry) {
            return entry.limits.watchMemory && !entry.overBudget;
        });
        const std::optional<std::size_t> resident = watchMemory ? ResidentBytes() : std::nullopt;
        const std::size_t budget = CurrentScriptBudgets().memoryBytes;
        for (Entry& entry : entries) {
            if (entry.overBudget) continue;
            if (entry.limits.deadline && *entry.limits.deadline <= now) {
                entry.overBudget = true;
                firing.push_back({entry.interrupt, StopReason::Time});
            } else if (entry.limits.watchMemory && resident && *resident > entry.residentAtStart + budget) {
                entry.overBudget = true;
                firing.push_back({entry.interrupt, StopReason::Memory});
            } else {
                if (entry.limits.deadline) next = std::min(next, *entry.limits.deadline);
                if (entry.limits.watchMemory) next = std::min(next, now + kMemoryPoll);
            }
        }
        return next;
    }

    // The watchdog's own thread: it depends on no other thread's event loop, so it stops a script
    // that holds the UI thread or a session thread just the same.
    void Watch()
    {
        std::unique_lock lock(mutex);
        while (!ending) {
            std::vector<Firing> firing;
            const Clock::time_point next = Check(firing);
            if (!firing.empty()) {
                lock.unlock();
                for (const Firing& fire : firing) fire.interrupt->Fire(fire.reason);
                lock.lock();
                continue;
            }
            if (next == Clock::time_point::max()) {
                changed.wait(lock);
            } else {
                changed.wait_until(lock, next);
            }
        }
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Fires the matching entries; returns their sessions.
template <class Match>
std::set<std::uint64_t> FireMatching(StopReason reason, Match match)
{
    auto& registry = TheRegistry();
    std::vector<std::shared_ptr<Interrupt>> toFire;
    std::set<std::uint64_t> sessions;
    {
        std::lock_guard lock(registry.mutex);
        for (const auto& entry : registry.entries) {
            if (!match(entry)) continue;
            toFire.push_back(entry.interrupt);
            sessions.insert(entry.session);
        }
    }
    for (const auto& interrupt : toFire) interrupt->Fire(reason);
    return sessions;
}

}  // namespace

ScriptInterruptRegistration::ScriptInterruptRegistration(std::uint64_t sessionHandle,
                                                         std::function<void(StopReason)> interrupt,
                                                         ScriptLimits limits)
{
    auto entry = std::make_shared<Interrupt>();
    entry->call = std::move(interrupt);
    // Read before the lock: the watchdog takes the lock every few milliseconds.
    const std::size_t resident = limits.watchMemory ? ResidentBytes().value_or(0) : 0;
    const bool watched = limits.deadline || limits.watchMemory;
    std::optional<StopReason> stopped;
    auto& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        m_id = registry.nextId++;
        registry.entries.push_back({m_id, sessionHandle, entry, limits, resident, false});
        if (registry.quitting) stopped = StopReason::Quit;
        if (registry.stoppedSessions.contains(sessionHandle)) stopped = StopReason::Session;
        if (watched) registry.StartWatchdog();
    }
    if (watched) registry.changed.notify_all();
    if (stopped) entry->Fire(*stopped);
}

ScriptInterruptRegistration::~ScriptInterruptRegistration()
{
    std::shared_ptr<Interrupt> entry;
    auto& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        const auto found = std::find_if(registry.entries.begin(), registry.entries.end(),
                                        [this](const Entry& candidate) { return candidate.id == m_id; });
        if (found == registry.entries.end()) return;
        entry = found->interrupt;
        registry.entries.erase(found);
    }
    std::lock_guard lock(entry->mutex);
    entry->live = false;
}

void InterruptScripts(std::uint64_t sessionHandle)
{
    auto& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        if (sessionHandle != 0) registry.stoppedSessions.insert(sessionHandle);
    }
    FireMatching(StopReason::Session, [sessionHandle](const Entry& entry) { return entry.session == sessionHandle; });
}

void ResumeScripts(std::uint64_t sessionHandle)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.stoppedSessions.erase(sessionHandle);
}

void InterruptAllScripts()
{
    auto& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        registry.quitting = true;
    }
    FireMatching(StopReason::Quit, [](const Entry&) { return true; });
}

std::vector<std::uint64_t> StopRunningScripts()
{
    const auto sessions = FireMatching(StopReason::User, [](const Entry&) { return true; });
    return {sessions.begin(), sessions.end()};
}

std::size_t RunningScripts()
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.entries.size();
}

}  // namespace parlix::scripting
