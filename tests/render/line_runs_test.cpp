// A per-line flag kept as the lines where it changes.
#include "render/line_runs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace parlix::render {
namespace {

// Checks that a flag set from some line onward holds there and on later lines until another set
// changes it. Each case replays its sets on a fresh LineRuns, then reads the first four lines back
// through At.
TEST(LineRuns, EachLineReadsTheValueLastSetFromAtOrBeforeIt)
{
    struct RunsCase {
        const char* name;
        std::vector<std::pair<std::size_t, bool>> sets;  // in order, after Reset(false)
        std::vector<bool> lines;                         // lines 0, 1, 2, 3
    };
    const RunsCase cases[] = {
        {"none", {}, {false, false, false, false}},
        {"one_change", {{2, true}}, {false, false, true, true}},
        {"same_value_again", {{1, false}, {2, true}, {3, true}}, {false, false, true, true}},
        {"back_and_forth", {{1, true}, {2, false}, {3, true}}, {false, true, false, true}},
        {"set_twice_on_one_line", {{2, true}, {2, false}}, {false, false, false, false}},
        {"first_line_set", {{0, true}, {0, false}, {0, true}}, {true, true, true, true}},
    };
    for (const RunsCase& c : cases) {
        LineRuns runs;
        for (const auto& [line, value] : c.sets) runs.SetFrom(line, value);
        for (std::size_t line = 0; line < c.lines.size(); ++line) {
            EXPECT_EQ(runs.At(line), c.lines[line]) << c.name << " line " << line;
        }
    }
}

TEST(LineRuns, DroppingTheFirstLinesMovesEveryValueDown)
{
    // Lines 0 to 7 read f f t t f f t t; each case drops the first `count` and reads the rest.
    struct DropCase {
        const char* name;
        std::size_t count;
        std::vector<bool> lines;  // lines 0, 1, 2, ... afterwards
    };
    const DropCase cases[] = {
        {"nothing", 0, {false, false, true, true, false, false, true, true}},
        {"before_a_change", 1, {false, true, true, false, false, true, true}},
        {"at_a_change", 2, {true, true, false, false, true, true}},
        {"inside_a_run", 3, {true, false, false, true, true}},
        {"past_every_change", 7, {true, true, true}},
    };
    for (const DropCase& c : cases) {
        LineRuns runs;
        runs.SetFrom(2, true);
        runs.SetFrom(4, false);
        runs.SetFrom(6, true);
        runs.DropFront(c.count);
        for (std::size_t line = 0; line < c.lines.size(); ++line) {
            EXPECT_EQ(runs.At(line), c.lines[line]) << c.name << " line " << line;
        }
        runs.SetFrom(c.lines.size() + 5, false);  // setting on from the new indices still works
        EXPECT_FALSE(runs.At(c.lines.size() + 5)) << c.name;
    }
}

}  // namespace
}  // namespace parlix::render
