// Cutting the received byte stream into lines: fragments, several lines per read, LF-only ends,
// NUL bytes, stripping and the length limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/protocol/line_cutter.h"

namespace parlix::engine {
namespace {

// Feeds byte chunks to a LineCutter and collects the lines it hands to the callback, one call for
// each finished line. Bytes after the last LF stay inside the cutter until a later read completes
// them, so one cutter has to live as long as its stream. The table covers ordinary reads, and the
// two limit tests push a line past kMaxLine to see what is kept and where the cut note goes.
struct CutCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> lines;
    std::size_t pending;
};

class LineCutterTest : public testing::TestWithParam<CutCase> {};

TEST_P(LineCutterTest, HandlesEveryCompleteLineOnceWhole)
{
    LineCutter cutter;
    std::vector<std::string> lines;
    for (const std::string& read : GetParam().reads) {
        // Each view is copied into a string at once, so the later comparison does not depend on
        // the cutter's buffer.
        cutter.Feed(read, [&](std::string_view line) { lines.emplace_back(line); });
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(cutter.PendingBytes(), GetParam().pending);
}

using namespace std::string_literals;

// The s suffix keeps NUL bytes inside a literal; each one comes out as e2 90 80, the visible sign
// U+2400. Tabs and carriage returns are stripped from both ends but blanks are kept, which is why
// one expected line ends in a blank.
INSTANTIATE_TEST_SUITE_P(
    Reads, LineCutterTest,
    testing::Values(
        CutCase{"OneLine", {"PING :a\r\n"}, {"PING :a"}, 0},
        CutCase{"FragmentCompletedByNextRead", {"PRIVMSG #a :hel", "lo\r\n"}, {"PRIVMSG #a :hello"}, 0},
        CutCase{"SeveralLinesAndAPart", {"A\r\nB\r\nC"}, {"A", "B"}, 1},
        CutCase{"LfOnly", {"A\nB\n"}, {"A", "B"}, 0},
        CutCase{"CrLfSplitBetweenReads", {"A\r", "\nB\r\n"}, {"A", "B"}, 0},
        CutCase{"StripsTabsAndCarriageReturns", {"\t\r:x NOTICE y :z \t\r\n"}, {":x NOTICE y :z "}, 0},
        CutCase{"EmptyLinesKept", {"\r\n\n"}, {"", ""}, 0},
        CutCase{"NoLineFeedKeepsAll", {"abc", "def"}, {}, 6},
        CutCase{"NulShownAndTheRestKept", {"PRIVMSG #c :hello\0world\r\nB\r\n"s},
                {"PRIVMSG #c :hello\xE2\x90\x80world", "B"}, 0},
        CutCase{"NulInFragment", {"A\0ju"s, "nk\0\0\r\nB\r\n"s}, {"A\xE2\x90\x80junk\xE2\x90\x80\xE2\x90\x80", "B"}, 0},
        CutCase{"NulOnlyLine", {"\0\n"s}, {"\xE2\x90\x80"}, 0}),
    [](const auto& info) { return info.param.name; });

TEST(LineCutterLimitTest, OverlongLineKeepsItsStartWithTheCutNoteAndTheNextLine)
{
    LineCutter cutter;
    cutter.SetCutNote(" (cut)");
    std::vector<std::string> lines;
    const std::string chunk(1 << 20, 'x');
    // The <= carries the total past kMaxLine without any LF, whatever multiple of the chunk size
    // the limit is.
    for (std::size_t sent = 0; sent <= LineCutter::kMaxLine; sent += chunk.size()) {
        cutter.Feed(chunk, [&](std::string_view line) { lines.emplace_back(line); });
    }
    EXPECT_EQ(cutter.PendingBytes(), LineCutter::kMaxLine);
    // "tail" still belongs to the overlong line and is dropped; its LF ends that line, and "next"
    // is cut normally again.
    cutter.Feed("tail\r\nnext\r\n", [&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_EQ(lines.size(), 2u);
    // The note of 6 bytes comes on top of the kMaxLine bytes kept.
    EXPECT_EQ(lines[0].size(), LineCutter::kMaxLine + 6);
    EXPECT_TRUE(lines[0].ends_with("xxx (cut)"));
    EXPECT_EQ(lines[1], "next");
}

TEST(LineCutterLimitTest, CutFallsOnACharacterBoundary)
{
    // "é" is two bytes: with an odd number of bytes before it, the last one would be split.
    LineCutter cutter;
    cutter.SetCutNote("|");
    std::string line = "x";
    while (line.size() < LineCutter::kMaxLine + 2) line += "\xC3\xA9";
    std::vector<std::string> lines;
    cutter.Feed(line + "\n", [&](std::string_view cut) { lines.emplace_back(cut); });
    ASSERT_EQ(lines.size(), 1u);
    // The cut steps back one byte to kMaxLine - 1 to keep the last character whole, and the
    // one-byte note makes up the difference.
    EXPECT_EQ(lines[0].size(), LineCutter::kMaxLine);
    EXPECT_TRUE(lines[0].ends_with("\xC3\xA9|"));
}

}  // namespace
}  // namespace parlix::engine
