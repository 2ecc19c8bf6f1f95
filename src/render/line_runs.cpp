// LineRuns: a yes/no value per line, kept as the lines where it changes.
#include "render/line_runs.h"

#include <algorithm>

namespace parlix::render {

void LineRuns::Reset(bool value)
{
    m_changes.assign(1, {0, value});
}

void LineRuns::SetFrom(std::size_t line, bool value)
{
    if (m_changes.back().second == value) return;
    if (m_changes.back().first == line) {
        m_changes.pop_back();
        // The change before the one taken back may already give value from here on.
        if (!m_changes.empty() && m_changes.back().second == value) return;
    }
    if (m_changes.empty()) line = 0;
    m_changes.emplace_back(line, value);
}

bool LineRuns::At(std::size_t line) const
{
    const auto after = std::upper_bound(m_changes.begin(), m_changes.end(), line,
                                        [](std::size_t l, const auto& change) { return l < change.first; });
    return std::prev(after)->second;
}

void LineRuns::DropFront(std::size_t count)
{
    if (count == 0) return;
    const bool first = At(count);
    std::erase_if(m_changes, [count](const auto& change) { return change.first <= count; });
    for (auto& change : m_changes) change.first -= count;
    m_changes.insert(m_changes.begin(), {0, first});
}

}  // namespace parlix::render
