// The process-wide list of open sessions, in the order they were opened.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace parlix::engine {

class SERVER;

// The list owns the sessions. It has one lock, held for one access only, so any thread may
// look a session up (scripts name sessions by their handle).
void AddSession(std::shared_ptr<SERVER> session);
// Removes the session; the others keep their order. False when it was not in the list.
bool RemoveSession(const SERVER* session);
// A copy of the list.
std::vector<std::shared_ptr<SERVER>> Sessions();
// The live session with that handle, or null (0 and unknown values name no session).
std::shared_ptr<SERVER> FindSession(std::uint64_t handle);

}  // namespace parlix::engine
