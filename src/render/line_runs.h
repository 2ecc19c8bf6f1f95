// LineRuns: a yes/no value per line, kept as the lines where it changes.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace parlix::render {

// A million lines drawn in one theme cost one entry, not a million flags. Lines are set in
// order, oldest first, as they are drawn.
class LineRuns {
public:
    explicit LineRuns(bool value = false) { Reset(value); }

    // Every line takes value.
    void Reset(bool value);
    // Lines from line on take value; line is not before any line set earlier.
    void SetFrom(std::size_t line, bool value);
    bool At(std::size_t line) const;
    // The first count lines are gone: line i takes the value of line i + count.
    void DropFront(std::size_t count);

private:
    std::vector<std::pair<std::size_t, bool>> m_changes;  // first line, value; sorted, never empty
};

}  // namespace parlix::render
