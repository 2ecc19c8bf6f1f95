// The lines of one chat area that hold the find bar's query, and which of them is current.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/text_search.h"

namespace parlix::pages {

// Matches are whole lines, kept as sorted line indices, so a window of a million lines costs one
// pass per query and a few bytes per matching line. Lines count from the oldest (0); "older"
// means a smaller index, further up in the view.
class FindMatches {
public:
    using LineAt = std::function<std::string_view(std::size_t)>;

    // Looks for utf8Query (plain text, letter case and formatting codes ignored) in the lines
    // [0, count) read through lineAt; no match is current afterwards. A query that only adds to
    // the previous one looks through the previous matches alone.
    void Search(std::string_view utf8Query, std::size_t count, const LineAt& lineAt);
    // The same query over another set of lines (the view switched windows).
    void SearchAgain(std::size_t count, const LineAt& lineAt);
    // Checks a line added after every line searched so far; true when it matches. Without a
    // current match the new one becomes current.
    bool CheckAppended(std::size_t line, std::string_view utf8Line);
    // The oldest count lines are gone (the window's scrollback limit): matches among them go,
    // the others move down by count. A current match that went gives way to the oldest left.
    void DropFront(std::size_t count);
    void Clear();

    const std::string& Query() const { return m_query; }
    const std::vector<std::size_t>& Lines() const { return m_lines; }
    std::size_t Count() const { return m_lines.size(); }
    std::optional<std::size_t> CurrentLine() const;
    // Where the current match stands in line order, from 1; 0 without one.
    std::size_t CurrentPosition() const { return m_current ? *m_current + 1 : 0; }

    // Makes the newest match at or above line current, or the oldest match when all are below.
    void SelectNewestUpTo(std::size_t line);
    // One match older (up), after the oldest the newest; and one newer, after the newest the oldest.
    void SelectOlder();
    void SelectNewer();

private:
    std::string m_query;
    render::TextSearch m_search{std::string_view()};
    std::vector<std::size_t> m_lines;
    std::optional<std::size_t> m_current;  // index into m_lines
};

}  // namespace parlix::pages
