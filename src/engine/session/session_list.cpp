// The process-wide session list behind one mutex.
#include "engine/session/session_list.h"

#include <algorithm>
#include <mutex>

#include "engine/session/server.h"

namespace parlix::engine {

namespace {

struct SessionList {
    std::mutex mutex;
    std::vector<std::shared_ptr<SERVER>> sessions;
};

SessionList& List()
{
    static SessionList list;
    return list;
}

}  // namespace

void AddSession(std::shared_ptr<SERVER> session)
{
    if (!session) return;
    std::lock_guard lock(List().mutex);
    List().sessions.push_back(std::move(session));
}

bool RemoveSession(const SERVER* session)
{
    std::shared_ptr<SERVER> removed;  // released after the lock: it may be the last reference
    std::lock_guard lock(List().mutex);
    auto& sessions = List().sessions;
    const auto found = std::find_if(sessions.begin(), sessions.end(),
                                    [session](const auto& candidate) { return candidate.get() == session; });
    if (found == sessions.end()) return false;
    removed = std::move(*found);
    sessions.erase(found);
    return true;
}

std::vector<std::shared_ptr<SERVER>> Sessions()
{
    std::lock_guard lock(List().mutex);
    return List().sessions;
}

std::shared_ptr<SERVER> FindSession(std::uint64_t handle)
{
    if (handle == 0) return nullptr;
    std::lock_guard lock(List().mutex);
    for (const auto& session : List().sessions) {
        if (session->Handle() == handle) return session;
    }
    return nullptr;
}

}  // namespace parlix::engine
