// Watching the notify list's nicks with MONITOR or WATCH.
#include "engine/ircv3/notify_watch.h"

#include <algorithm>
#include <utility>

#include "engine/protocol/message.h"
#include "engine/protocol/utf_text.h"
#include "engine/protocol/wire_line.h"

namespace parlix::engine {

namespace {

// Keeps the server's watch list in step with the wanted nicks and turns its replies into online
// and offline changes. Start empties the list and sets the case mapping, then hands over to
// Follow, which compares the wanted nicks with m_nicks and returns lines for the difference only.
// Take reads the numerics and passes each nick to Report, which updates the state held in m_nicks;
// Entries reads those same states. Names are compared under the mapping Start stored, so Start
// comes first.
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
    // These characters would split the nick list or the line itself. The length 6 is given because
    // the set contains a NUL, at which a plain literal would end.
    return !nick.empty() && nick.find_first_of(std::u16string_view(u" ,:\r\n\0", 6)) == std::u16string_view::npos;
}

// "MONITOR + amy,bob" or "WATCH +amy +bob" (sign '-' takes them off), as many nicks per line as fit.
std::vector<std::string> Lines(NotifyWatch::Kind kind, char sign, const std::vector<std::u16string>& nicks)
{
    const auto piece = [kind, sign](bool first, const std::string& nick) {
        if (kind == NotifyWatch::Kind::Monitor) return (first ? std::string("MONITOR ") + sign + ' ' : std::string(",")) + nick;
        return (first ? std::string("WATCH ") : std::string(" ")) + sign + nick;
    };
    std::vector<std::string> lines;
    std::string line;
    for (const std::u16string& nick : nicks) {
        const std::string utf8 = ToUtf8(nick);
        // Measured with the separator the nick would get on this line. The check for an empty line
        // means a single nick is never held back, however long it is.
        if (!line.empty() && line.size() + piece(false, utf8).size() > kLineBytes) {
            lines.push_back(std::move(line));
            line.clear();
        }
        line += piece(line.empty(), utf8);
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

std::vector<std::string> NotifyWatch::Start(const std::vector<std::u16string>& nicks, Kind kind, std::size_t limit,
                                            CaseMapping mapping)
{
    // With no nicks known, Follow treats them all as added, with unknown state, and sends no
    // removals.
    m_nicks.clear();
    m_mapping = mapping;
    return Follow(nicks, kind, limit);
}

std::vector<std::string> NotifyWatch::Follow(const std::vector<std::u16string>& nicks, Kind kind, std::size_t limit)
{
    if (kind == Kind::None) {
        m_nicks.clear();
        return {};
    }
    const auto matches = [this](const std::u16string& nick) {
        return [this, &nick](const Watched& w) { return NamesMatch(w.nick, nick, m_mapping); };
    };
    // A limit of 0 stands for none given, which leaves kMaxNicks as the bound.
    const std::size_t most = limit == 0 ? kMaxNicks : std::min(limit, kMaxNicks);
    std::vector<Watched> next;
    for (const std::u16string& nick : nicks) {
        if (next.size() >= most) break;
        // Skipped nicks do not use up the limit.
        if (!UsableNick(nick) || std::any_of(next.begin(), next.end(), matches(nick))) continue;
        const auto known = std::find_if(m_nicks.begin(), m_nicks.end(), matches(nick));
        // A nick that stays keeps its known state, so a repeated reply about it is not reported as
        // a change.
        next.push_back({nick, known == m_nicks.end() ? std::nullopt : known->online});
    }
    std::vector<std::u16string> gone;
    for (const Watched& w : m_nicks) {
        if (std::none_of(next.begin(), next.end(), matches(w.nick))) gone.push_back(w.nick);
    }
    std::vector<std::u16string> added;
    for (const Watched& w : next) {
        if (std::none_of(m_nicks.begin(), m_nicks.end(), matches(w.nick))) added.push_back(w.nick);
    }
    // Only now, as both comparisons above need the old list.
    m_nicks = std::move(next);
    // Taken off first: under the server's limit, room for the new ones.
    std::vector<std::string> lines = Lines(kind, '-', gone);
    for (std::string& line : Lines(kind, '+', added)) lines.push_back(std::move(line));
    return lines;
}

std::vector<NotifyWatch::Entry> NotifyWatch::Entries(const std::vector<std::u16string>& listed) const
{
    std::vector<Entry> entries;
    for (const std::u16string& nick : listed) {
        const auto same = [&](const auto& other) { return NamesMatch(other.nick, nick, m_mapping); };
        if (std::any_of(entries.begin(), entries.end(), same)) continue;
        const auto watched = std::find_if(m_nicks.begin(), m_nicks.end(), same);
        // A listed nick that is not watched, for example one beyond the limit, appears with an
        // unknown state.
        entries.push_back({nick, watched == m_nicks.end() ? std::nullopt : watched->online});
    }
    return entries;
}

void NotifyWatch::Report(std::u16string_view nick, bool online, std::vector<Change>& changes)
{
    const auto found = std::find_if(m_nicks.begin(), m_nicks.end(),
                                    [&](const Watched& w) { return NamesMatch(w.nick, nick, m_mapping); });
    if (found == m_nicks.end()) return;
    const std::optional<bool> before = std::exchange(found->online, online);
    // A first report of offline only records the state: unknown to online is a change, unknown to
    // offline is not, and online to offline is.
    if (before == online || (!before && !online)) return;
    changes.push_back({found->nick, online});
}

// An empty list means the message was a watch reply that changed nothing; no value means it was
// something else.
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
            // The last target has no comma after it, so the cut is held to the remaining length
            // and the loop ends.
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
