// The packed line store and the cutting of a window's stored text into lines.
#include "render/line_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/stored_text_lines.h"

namespace parlix::render {
namespace {

TEST(LineStore, KeepsTextFlagAndThemePerLine)
{
    LineStore store;
    store.Append("first", 1, false);
    store.Append(std::string("nul\0inside", 10), 7, true);
    ASSERT_EQ(store.Size(), 2u);
    EXPECT_EQ(store.At(0).text, "first");
    EXPECT_EQ(store.At(0).startItalic, 1);
    EXPECT_FALSE(store.At(0).dark);
    EXPECT_EQ(store.At(1).text, std::string_view("nul\0inside", 10));
    EXPECT_EQ(store.At(1).startItalic, 0);  // only 1 means italic
    EXPECT_TRUE(store.At(1).dark);
}

TEST(LineStore, ReplaceDropsOldLinesAndStartsUpright)
{
    LineStore store;
    store.Append("old", 1, false);
    const std::string source = "a\r\nbb";
    store.Replace({std::string_view(source).substr(0, 3), std::string_view(source).substr(3)}, true);
    ASSERT_EQ(store.Size(), 2u);
    EXPECT_EQ(store.At(0).text, "a") << "the line end is not stored";
    EXPECT_EQ(store.At(1).text, "bb");
    EXPECT_EQ(store.At(1).startItalic, 0);
    EXPECT_TRUE(store.At(1).dark);
    store.Clear();
    EXPECT_TRUE(store.Empty());
}

// Lines spread over several blocks, one of them longer than a block, read back intact, also
// after a Replace that reuses the blocks.
TEST(LineStore, LinesAcrossBlocksReadBackIntact)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        lines.push_back(std::string(static_cast<std::size_t>(100 + i % 50), static_cast<char>('a' + i % 26)));
    }
    lines[1500] = std::string(LineStore::kBlockSize + 10, 'L');
    LineStore store;
    for (const std::string& line : lines) {
        store.Append(line, 0, false);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(store.At(i).text, lines[i]) << "appended line " << i;
    }

    std::reverse(lines.begin(), lines.end());
    lines.resize(2000);
    store.Replace(std::vector<std::string_view>(lines.begin(), lines.end()), false);
    ASSERT_EQ(store.Size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(store.At(i).text, lines[i]) << "replaced line " << i;
    }
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string_view> lines;
};

TEST(SplitStoredLines, CutsAtLineFeedsAndTrimsLineEnds)
{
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
