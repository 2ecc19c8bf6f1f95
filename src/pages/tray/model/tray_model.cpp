// What the tray icon shows and offers.
#include "pages/tray/model/tray_model.h"

#include "engine/session/protocol_line.h"
#include "engine/session/server.h"

#include <algorithm>

namespace parlix::pages {

// Derives the icon's state and the menu from the engine's sessions and queues the away line to
// them. The functions keep no state of their own and skip null sessions. NotYetAway returns the
// kind of list SendAway takes, so a caller can narrow the sessions first.
TrayAttention AttentionOf(const std::vector<std::shared_ptr<engine::SERVER>>& sessions)
{
    int strongest = 0;
    for (const auto& session : sessions) {
        if (!session) continue;
        strongest = std::max(strongest, session->unread);
        for (const auto& window : session->windows) {
            if (window) strongest = std::max(strongest, window->unread);
        }
    }
    // The highest mark wins: a session at 1 with a window at 2 gives Mention.
    if (strongest >= 2) return TrayAttention::Mention;
    return strongest == 1 ? TrayAttention::Unread : TrayAttention::Quiet;
}

std::vector<TrayEntry> TrayEntries(bool windowShown, bool away)
{
    using settings::UiMessage;
    return {
        {TrayAction::ShowHide, windowShown ? UiMessage::TrayHide : UiMessage::TrayShow},
        {TrayAction::Away, UiMessage::TrayAway, true, away},
        {TrayAction::Quit, UiMessage::TrayQuit},
    };
}

std::vector<std::shared_ptr<engine::SERVER>> NotYetAway(const std::vector<std::shared_ptr<engine::SERVER>>& sessions)
{
    std::vector<std::shared_ptr<engine::SERVER>> present;
    for (const auto& session : sessions) {
        if (session && !session->away) present.push_back(session);
    }
    return present;
}

// The reason "lunch" gives "AWAY :lunch"; the colon lets a reason contain spaces. Only sessions
// whose result is Queued are counted, so 0 means the line went nowhere.
std::size_t SendAway(const std::vector<std::shared_ptr<engine::SERVER>>& sessions, bool away,
                     std::u16string_view reason)
{
    // An away line without a reason ends the absence, so an empty reason still needs one.
    const std::u16string line = away ? u"AWAY :" + std::u16string(reason.empty() ? u"away" : reason) : u"AWAY";
    std::size_t sent = 0;
    for (const auto& session : sessions) {
        if (session && engine::SendProtocolLine(*session, line) == engine::SendResult::Queued) ++sent;
    }
    return sent;
}

}  // namespace parlix::pages
