// Copies of a line store's lines, times and marks, oldest first, for comparing in tests.
#pragma once

#include <string>
#include <vector>

#include "engine/store/line_store.h"

namespace parlix::test {

inline std::vector<std::string> StoredTexts(const engine::LineStore& store)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < store.Size(); ++i) texts.emplace_back(store.TextUtf8(i));
    return texts;
}

inline std::vector<engine::LineTime> StoredTimes(const engine::LineStore& store)
{
    std::vector<engine::LineTime> times;
    for (std::size_t i = 0; i < store.Size(); ++i) times.push_back(store.Time(i));
    return times;
}

inline std::vector<bool> StoredMarks(const engine::LineStore& store)
{
    std::vector<bool> marks;
    for (std::size_t i = 0; i < store.Size(); ++i) marks.push_back(store.Marked(i));
    return marks;
}

}  // namespace parlix::test
