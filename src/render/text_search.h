// Plain-text search through display lines: formatting codes and letter case do not matter.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::render {

// Folds letter case in UTF-8 text for comparison: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic capitals become their small letters (each stays the same number of bytes, so folded
// text keeps the offsets of the original). Other characters are left as they are.
void FoldCase(std::string& utf8);

// A query ready to be looked for in many lines. A line matches when its plain text (see
// AppendPlainLine) contains the query, letter case folded on both sides.
class TextSearch {
public:
    explicit TextSearch(std::string_view utf8Query);

    bool Empty() const { return m_folded.empty(); }
    // True when the display line (formatting codes kept, CR LF allowed) contains the query.
    bool Matches(std::string_view utf8Line) const;
    // The indices below count whose line (read through lineAt) matches, in order, at most limit.
    std::vector<std::size_t> MatchingLines(std::size_t count, const std::function<std::string_view(std::size_t)>& lineAt,
                                           std::size_t limit = static_cast<std::size_t>(-1)) const;

private:
    std::string m_folded;
};

}  // namespace parlix::render
