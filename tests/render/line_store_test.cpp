// The packed line store and the cutting of a window's stored text into lines.
#include "render/line_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/stored_text_lines.h"

namespace parlix::render {
namespace {

// Fills a LineStore through Append and Replace and reads it back through At, checking text, start
// flag, theme, time and mark, then cuts stored text with SplitStoredLines. Append adds one line
// with its own attributes. Replace swaps the whole content for new lines that share one theme and
// take times and marks by position from separate lists.
TEST(LineStore, KeepsTextFlagAndThemePerLine)
{
    LineStore store;
    store.Append("first", 1, false);
    // The explicit length 10 keeps the NUL and the text after it; a string built from the bare
    // literal would stop at "nul".
    store.Append(std::string("nul\0inside", 10), 7, true);
    ASSERT_EQ(store.Size(), 2u);
    EXPECT_EQ(store.At(0).text, "first");
    EXPECT_EQ(store.At(0).startItalic, 1);
    EXPECT_FALSE(store.At(0).dark);
    EXPECT_EQ(store.At(1).text, std::string_view("nul\0inside", 10));
    EXPECT_EQ(store.At(1).startItalic, 0);  // only 1 means italic
    EXPECT_TRUE(store.At(1).dark);
}

// Times go in as milliseconds and come back rounded down to a whole second, so 1'319'042'451'620
// reads as 1'319'042'451'000.
TEST(LineStore, KeepsEachLinesTimeToTheSecond)
{
    LineStore store;
    store.Append("appended", 0, false, 1'319'042'451'620);
    store.Append("no time", 0, false);
    EXPECT_EQ(store.At(0).time, 1'319'042'451'000);
    EXPECT_EQ(store.At(1).time, std::nullopt);
    // Three lines get only two times, so the last one has none. The two given are out of range on
    // either side and are clamped, not wrapped.
    store.Replace({"a", "b", "beyond the times"}, false, {-5'000, 9'000'000'000'000'000});
    EXPECT_EQ(store.At(0).time, 0) << "before 1970";
    // Widening to 64 bits comes before the multiplication, which would wrap in 32-bit arithmetic.
    EXPECT_EQ(store.At(1).time, std::int64_t{UINT32_MAX} * 1000) << "beyond 2106";
    EXPECT_EQ(store.At(2).time, std::nullopt);
    EXPECT_EQ(store.At(2).text, "beyond the times");
}

TEST(LineStore, KeepsEachLinesMarkThroughAppendAndReplace)
{
    LineStore store;
    store.Append("named", 1, true, std::nullopt, true);
    store.Append("plain", 0, false);
    EXPECT_TRUE(store.At(0).marked);
    EXPECT_EQ(store.At(0).startItalic, 1);
    EXPECT_FALSE(store.At(1).marked);
    // The mark list is shorter than the line list; a line past its end counts as unmarked.
    store.Replace({"a", "b", "beyond the marks"}, false, {}, {false, true});
    EXPECT_FALSE(store.At(0).marked);
    EXPECT_TRUE(store.At(1).marked);
    EXPECT_FALSE(store.At(2).marked);
}

TEST(LineStore, ReplaceDropsOldLinesAndStartsUpright)
{
    LineStore store;
    store.Append("old", 1, false);
    const std::string source = "a\r\nbb";
    // The first view is "a\r\n" with its line end and the second is "bb" without one, so Replace
    // has to cope with both forms.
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
    // Lengths cycle through 100 to 149 bytes and letters through a to z. The two cycles only line
    // up again after 650 lines, so a line read from a wrong place nearby shows up as a mismatch.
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

    // Reversing moves the oversized line from index 1500 to 1499, so it survives the cut to 2000
    // lines and goes through Replace as well.
    std::reverse(lines.begin(), lines.end());
    lines.resize(2000);
    store.Replace(std::vector<std::string_view>(lines.begin(), lines.end()), false);
    ASSERT_EQ(store.Size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(store.At(i).text, lines[i]) << "replaced line " << i;
    }
}

// A line longer than a record can describe is cut instead of overrunning its 32-bit length: the
// limit is lowered here so that the test does not need 4 GiB.
TEST(LineStore, LineOverTheLimitIsCutOnACharacterBoundary)
{
    struct CutCase {
        const char* name;
        std::string line;
        std::string kept;
    };
    const std::string e = "\xC3\xA9";  // U+00E9, two bytes
    // With a limit of 10 bytes, "a" plus five two-byte characters makes 11 bytes and the cut would
    // split the fifth character, so 9 bytes stay. Where only stray continuation bytes surround the
    // limit there is no character start to go back to, and exactly 10 bytes stay.
    const CutCase cases[] = {
        {"at_the_limit_whole", "0123456789", "0123456789"},
        {"ascii_cut_at_limit", "0123456789abc", "0123456789"},
        {"two_byte_character_not_split", "a" + e + e + e + e + e, "a" + e + e + e + e},
        {"four_byte_character_not_split", "012345678\xF0\x9F\x98\x80", "012345678"},
        {"stray_continuation_bytes_cut_raw", "012345\x80\x80\x80\x80\x80\x80", "012345\x80\x80\x80\x80"},
    };
    LineStore store(10);
    for (const CutCase& c : cases) {
        store.Append(c.line, 0, false);
        EXPECT_EQ(store.At(store.Size() - 1).text, c.kept) << c.name;
    }
    store.Replace({cases[1].line, "short"}, false);
    ASSERT_EQ(store.Size(), 2u);
    EXPECT_EQ(store.At(0).text, "0123456789") << "replaced lines are cut the same way";
    EXPECT_EQ(store.At(1).text, "short");
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string_view> lines;
};

TEST(SplitStoredLines, CutsAtLineFeedsAndTrimsLineEnds)
{
    // Only carriage returns directly before the line feed belong to the line end, however many
    // there are; one inside the text stays.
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
