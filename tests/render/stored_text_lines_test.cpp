// Cutting a window's stored text into display lines.
#include "render/stored_text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace parlix::render {
namespace {

// Cuts stored text with SplitStoredLines and compares the resulting lines, in order, with the
// expected ones.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string_view> lines;
};

TEST(SplitStoredLines, CutsAtLineFeedsAndTrimsLineEnds)
{
    // A line feed ends a line and does not open another: "\n" is one empty line, the empty text
    // has none, and text after the last line feed still counts as a line.
    const SplitCase cases[] = {
        {"empty_text", "", {}},
        {"stored_lines", "a\r\nb\r\n", {"a", "b"}},
        {"no_final_line_feed", "a\r\nb", {"a", "b"}},
        {"empty_line_kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"only_line_feed", "\n", {""}},
        {"every_trailing_cr_removed", "a\r\r\r\n", {"a"}},
        {"inner_cr_kept", "a\rb\n", {"a\rb"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitStoredLines(c.text), c.lines) << c.name;
    }
}

}  // namespace
}  // namespace parlix::render
