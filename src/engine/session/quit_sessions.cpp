// Leaving every server at once, within one shared time limit.
#include "engine/session/quit_sessions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/protocol/utf_text.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/server.h"
#include "settings/settings_store.h"

namespace parlix::engine {

std::string QuitLine()
{
    std::u16string reason = settings::ReadQuitReason();
    reason.resize(std::min(reason.find_first_of(u"\r\n"), reason.size()));
    return "QUIT :" + ToUtf8(reason);
}

void QuitSessions(const std::vector<std::shared_ptr<SERVER>>& sessions, std::chrono::milliseconds limit)
{
    const std::string line = QuitLine();
    std::vector<std::shared_ptr<OutgoingQueue>> leaving;
    for (const auto& session : sessions) {
        const auto outgoing = session->Outgoing();
        if (!outgoing || !session->IsConnected()) continue;
        if (outgoing->Finish(line) == AppendResult::Queued) leaving.push_back(outgoing);
    }
    // All queues drain at once on their own threads; the waits share one deadline.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const auto& outgoing : leaving) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        outgoing->WaitUntilWritten(left);
    }
}

}  // namespace parlix::engine
