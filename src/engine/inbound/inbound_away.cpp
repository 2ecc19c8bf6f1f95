// Who is away: AWAY from others (away-notify), and the members' away marks it keeps.
#include <string>

#include "engine/inbound/inbound_rules.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"

namespace parlix::engine::inbound {

bool MarkAway(SERVER& session, std::u16string_view nick, bool away, std::u16string_view reason)
{
    bool changed = false;
    for (const auto& window : session.windows) {
        CHANNEL* channel = AsChannel(window.get());
        NICK* member = channel != nullptr ? FindMember(*channel, nick) : nullptr;
        if (member == nullptr) continue;
        const std::u16string text = !away ? std::u16string() : reason.empty() ? member->awayText : std::u16string(reason);
        if (member->away == away && member->awayText == text) continue;
        member->away = away;
        member->awayText = text;
        changed = true;
    }
    return changed;
}

void OnAway(const Context& c)
{
    const Message& m = c.message;
    // An empty reason is no reason: servers treat "AWAY :" as coming back.
    const bool away = !m.params.empty() && !m.params[0].empty();
    if (MarkAway(c.session, m.source.nick, away, away ? std::u16string_view(m.params[0]) : std::u16string_view()))
        c.page.RaisePropertyChanged("Names");
}

}  // namespace parlix::engine::inbound
