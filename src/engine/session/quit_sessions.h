// Leaving every server at once when the program ends.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace parlix::engine {

class SERVER;

// "QUIT :<reason>" as the session thread writes it (UTF-8): the QuitReason setting, "Leaving"
// when it is empty, cut at a line break.
std::string QuitLine();

// Queues the QUIT line behind the waiting lines of every connected session of the list, then
// waits until they were written or limit has passed, in all: closing the program with ten
// servers connected waits at most limit, not ten times it. The sessions' own closing then sends
// no second QUIT and does not wait again. UI thread.
void QuitSessions(const std::vector<std::shared_ptr<SERVER>>& sessions,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(1000));

}  // namespace parlix::engine
