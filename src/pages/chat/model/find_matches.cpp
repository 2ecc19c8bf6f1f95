// The find bar's matching lines: one pass per query, appended lines checked as they come.
#include "pages/chat/model/find_matches.h"

#include <algorithm>

namespace parlix::pages {

namespace {

// A query with control characters may hold formatting codes, and a code can take in what is
// typed after it ("\x03" "4" is a colour), so such a query is not a narrowing of the one before.
bool HasControls(std::string_view text)
{
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

void FindMatches::Search(std::string_view utf8Query, std::size_t count, const LineAt& lineAt)
{
    const bool narrowing = !m_query.empty() && utf8Query.starts_with(m_query) && !HasControls(utf8Query);
    m_query = utf8Query;
    m_search = render::TextSearch(utf8Query);
    m_current.reset();
    if (narrowing) {
        // Every line that holds the longer query holds the shorter one too.
        std::erase_if(m_lines, [&](std::size_t line) { return line >= count || !m_search.Matches(lineAt(line)); });
        return;
    }
    m_lines = m_search.MatchingLines(count, lineAt);
}

void FindMatches::SearchAgain(std::size_t count, const LineAt& lineAt)
{
    m_current.reset();
    m_lines = m_search.MatchingLines(count, lineAt);
}

bool FindMatches::CheckAppended(std::size_t line, std::string_view utf8Line)
{
    if (!m_search.Matches(utf8Line)) return false;
    m_lines.push_back(line);
    if (!m_current) m_current = m_lines.size() - 1;
    return true;
}

void FindMatches::DropFront(std::size_t count)
{
    const auto kept = std::lower_bound(m_lines.begin(), m_lines.end(), count);
    const auto gone = static_cast<std::size_t>(kept - m_lines.begin());
    m_lines.erase(m_lines.begin(), kept);
    for (std::size_t& line : m_lines) line -= count;
    if (!m_current) return;
    if (m_lines.empty()) {
        m_current.reset();
    } else {
        m_current = *m_current < gone ? 0 : *m_current - gone;
    }
}

void FindMatches::Clear()
{
    m_query.clear();
    m_search = render::TextSearch(std::string_view());
    m_lines.clear();
    m_current.reset();
}

std::optional<std::size_t> FindMatches::CurrentLine() const
{
    if (!m_current) return std::nullopt;
    return m_lines[*m_current];
}

void FindMatches::SelectNewestUpTo(std::size_t line)
{
    if (m_lines.empty()) {
        m_current.reset();
        return;
    }
    const auto after = std::ranges::upper_bound(m_lines, line);
    m_current = after == m_lines.begin() ? 0 : static_cast<std::size_t>(after - m_lines.begin()) - 1;
}

void FindMatches::SelectOlder()
{
    if (m_lines.empty()) return;
    if (!m_current) {
        m_current = m_lines.size() - 1;
        return;
    }
    m_current = *m_current == 0 ? m_lines.size() - 1 : *m_current - 1;
}

void FindMatches::SelectNewer()
{
    if (m_lines.empty()) return;
    if (!m_current) {
        m_current = 0;
        return;
    }
    m_current = *m_current + 1 == m_lines.size() ? 0 : *m_current + 1;
}

}  // namespace parlix::pages
