// Watching the notify list's nicks with MONITOR or WATCH.
#include "engine/ircv3/notify_watch.h"

#include <algorithm>
#include <utility>

#include "engine/protocol/message.h"
#include "engine/protocol/utf_text.h"
#include "engine/protocol/wire_line.h"

namespace parlix::engine {

namespace {

constexpr int kMonitorOnline = 730;
constexpr int kMonitorOffline = 731;
constexpr int kWatchLogOn = 600;
constexpr int kWatchLogOff = 601;
constexpr int kWatchNowOn = 604;
constexpr int kWatchNowOff = 605;

// Room for the nicks of one line: the longest line less CR LF.
constexpr std::size_t kLineBytes = kMaxProtocolLineBytes - 2;

bool UsableNick(std::u16string_view nick)
{
    return !nick.empty() && nick.find_first_of(std::u16string_view(u" ,:\r\n\0", 6)) == std::u16string_view::npos;
}

}  // namespace

std::vector<std::string> NotifyWatch::Start(const std::vector<std::u16string>& nicks, Kind kind, std::size_t limit,
                                            CaseMapping mapping)
{
    m_nicks.clear();
    m_mapping = mapping;
    std::vector<std::string> lines;
    if (kind == Kind::None) return lines;
    const std::size_t most = limit == 0 ? kMaxNicks : std::min(limit, kMaxNicks);
    // "MONITOR + a,b,c" or "WATCH +a +b +c".
    const auto piece = [kind](bool first, const std::string& nick) {
        if (kind == Kind::Monitor) return (first ? "MONITOR + " : ",") + nick;
        return (first ? "WATCH +" : " +") + nick;
    };
    std::string line;
    for (const std::u16string& nick : nicks) {
        if (m_nicks.size() >= most) break;
        if (!UsableNick(nick)) continue;
        const bool known = std::any_of(m_nicks.begin(), m_nicks.end(),
                                       [&](const Watched& w) { return NamesMatch(w.nick, nick, mapping); });
        if (known) continue;
        m_nicks.push_back({nick, std::nullopt});
        const std::string utf8 = ToUtf8(nick);
        if (!line.empty() && line.size() + piece(false, utf8).size() > kLineBytes) {
            lines.push_back(std::move(line));
            line.clear();
        }
        line += piece(line.empty(), utf8);
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

void NotifyWatch::Report(std::u16string_view nick, bool online, std::vector<Change>& changes)
{
    const auto found = std::find_if(m_nicks.begin(), m_nicks.end(),
                                    [&](const Watched& w) { return NamesMatch(w.nick, nick, m_mapping); });
    if (found == m_nicks.end()) return;
    const std::optional<bool> before = std::exchange(found->online, online);
    if (before == online || (!before && !online)) return;
    changes.push_back({found->nick, online});
}

std::optional<std::vector<NotifyWatch::Change>> NotifyWatch::Take(const Message& message)
{
    const int numeric = message.numeric;
    std::vector<Change> changes;
    if (numeric == kMonitorOnline || numeric == kMonitorOffline) {
        // The targets, each "nick" or "nick!user@host", separated by commas.
        std::u16string_view targets = message.Last();
        while (!targets.empty()) {
            const std::size_t comma = std::min(targets.find(u','), targets.size());
            const std::u16string_view target = targets.substr(0, comma);
            targets.remove_prefix(std::min(comma + 1, targets.size()));
            Report(target.substr(0, std::min(target.find(u'!'), target.size())), numeric == kMonitorOnline, changes);
        }
        return changes;
    }
    if (numeric == kWatchLogOn || numeric == kWatchLogOff || numeric == kWatchNowOn || numeric == kWatchNowOff) {
        if (message.params.size() >= 2) Report(message.params[1], numeric == kWatchLogOn || numeric == kWatchNowOn, changes);
        return changes;
    }
    return std::nullopt;
}

}  // namespace parlix::engine
