// Searches the stored lines of every window, keeps the newest hits and finds a chosen hit again.
#include "pages/search/model/window_search.h"

#include "engine/model/irc_window.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "render/plain_line.h"
#include "render/text_search.h"
#include "settings/ui_messages.h"

#include <algorithm>
#include <string>

namespace parlix::pages {

namespace {

using settings::FormatUiMessage;
using settings::UiMessage;

// A match before it becomes a hit: small, so that a query found in every line costs little.
struct Match {
    engine::LineTime time;
    std::size_t session;
    std::size_t window;  // 0 the server window, i >= 1 windows[i - 1]
    std::size_t line;
};

// Newest first; equal times in session and window order, the later line of a window first.
bool Before(const Match& a, const Match& b)
{
    if (a.time != b.time) return a.time > b.time;
    if (a.session != b.session) return a.session < b.session;
    if (a.window != b.window) return a.window < b.window;
    return a.line > b.line;
}

// Keeps the first cap matches in Before's order while at most twice as many are held, so the
// memory stays bounded however many lines match and each match costs constant time on average.
class NewestMatches {
public:
    explicit NewestMatches(std::size_t cap) : m_cap(cap) {}

    void Add(const Match& match)
    {
        ++m_total;
        if (m_cap == 0) return;
        m_kept.push_back(match);
        if (m_kept.size() >= 2 * m_cap) Trim();
    }
    std::vector<Match> Sorted()
    {
        Trim();
        std::sort(m_kept.begin(), m_kept.end(), Before);
        return std::move(m_kept);
    }
    std::size_t Total() const { return m_total; }

private:
    void Trim()
    {
        if (m_kept.size() <= m_cap) return;
        std::nth_element(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(m_cap), m_kept.end(), Before);
        m_kept.resize(m_cap);
    }

    std::size_t m_cap;
    std::size_t m_total = 0;
    std::vector<Match> m_kept;
};

const engine::LineStore& LinesOf(const engine::SERVER& session, std::size_t window)
{
    return window == 0 ? session.lines : session.windows[window - 1]->lines;
}

std::u16string NetworkName(const engine::SERVER& session)
{
    return session.displayName.empty() ? session.host : session.displayName;
}

// The line as one row of plain text: codes out, the breaks of a multi-line line as spaces.
std::string PlainRow(std::string_view line)
{
    std::string plain;
    render::AppendPlainLine(line, plain);
    std::replace(plain.begin(), plain.end(), '\n', ' ');
    return plain;
}

std::u16string Number(std::size_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

SearchResults SearchWindows(const std::vector<std::shared_ptr<engine::SERVER>>& sessions, std::string_view utf8Query,
                            std::size_t cap)
{
    SearchResults results;
    const render::TextSearch search(utf8Query);
    if (search.Empty()) return results;
    NewestMatches newest(cap);
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        const engine::SERVER& session = *sessions[s];
        for (std::size_t w = 0; w <= session.windows.size(); ++w) {
            const engine::LineStore& lines = LinesOf(session, w);
            const auto lineAt = [&lines](std::size_t i) { return lines.TextUtf8(i); };
            for (std::size_t line : search.MatchingLines(lines.Size(), lineAt)) {
                newest.Add(Match{lines.Time(line), s, w, line});
            }
        }
    }
    results.total = newest.Total();
    for (const Match& match : newest.Sorted()) {
        const std::shared_ptr<engine::SERVER>& session = sessions[match.session];
        SearchHit hit;
        hit.session = session;
        hit.serverWindow = match.window == 0;
        hit.windowName = NetworkName(*session);
        if (!hit.serverWindow) {
            const std::shared_ptr<engine::IRCWINDOW>& window = session->windows[match.window - 1];
            hit.window = window;
            hit.windowName += u" / " + window->name;
        }
        hit.line = LinesOf(*session, match.window).FirstLineNumber() + match.line;
        hit.time = match.time;
        hit.text = PlainRow(LinesOf(*session, match.window).TextUtf8(match.line));
        results.hits.push_back(std::move(hit));
    }
    return results;
}

std::u16string SearchStatus(const SearchResults& results)
{
    if (results.total == 0) return FormatUiMessage(UiMessage::SearchNoHits);
    if (results.hits.size() < results.total) {
        return FormatUiMessage(UiMessage::SearchHitsCapped, {Number(results.hits.size())});
    }
    if (results.total == 1) return FormatUiMessage(UiMessage::SearchOneHit);
    return FormatUiMessage(UiMessage::SearchHits, {Number(results.total)});
}

HitPlace LocateHit(const SearchHit& hit)
{
    HitPlace place;
    std::shared_ptr<engine::SERVER> session = hit.session.lock();
    // A closed session leaves the session list at once, though its object may live a little longer.
    if (!session || engine::FindSession(session->Handle()) != session) {
        place.problem = FormatUiMessage(UiMessage::SearchSessionGone);
        return place;
    }
    const engine::IRCWINDOWBASE* window = session.get();
    if (!hit.serverWindow) {
        const std::shared_ptr<engine::IRCWINDOW> child = hit.window.lock();
        window = child.get();
        place.windowIndex = child ? session->IndexOf(child.get()) : -1;
        if (place.windowIndex < 1) {
            place.problem = FormatUiMessage(UiMessage::SearchWindowGone);
            return place;
        }
    }
    const engine::LineStore& lines = window->lines;
    if (hit.line < lines.FirstLineNumber()) {
        place.problem = FormatUiMessage(UiMessage::SearchLineDropped);
        return place;
    }
    const std::uint64_t index = hit.line - lines.FirstLineNumber();
    if (index >= lines.Size() || lines.Time(index) != hit.time || PlainRow(lines.TextUtf8(index)) != hit.text) {
        place.problem = FormatUiMessage(UiMessage::SearchLineGone);
        return place;
    }
    place.session = std::move(session);
    place.line = static_cast<std::size_t>(index);
    return place;
}

}  // namespace parlix::pages
