// Cutting the received byte stream into lines: fragments, several lines per read, LF-only ends,
// NUL bytes, stripping and the length limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/protocol/line_cutter.h"

namespace parlix::engine {
namespace {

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
        cutter.Feed(read, [&](std::string_view line) { lines.emplace_back(line); });
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(cutter.PendingBytes(), GetParam().pending);
}

using namespace std::string_literals;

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
        CutCase{"NulEndsOnlyItsLine", {"A\0junk\r\nB\r\n"s}, {"A", "B"}, 0},
        CutCase{"NulInFragment", {"A\0ju"s, "nk\r\nB\r\n"}, {"A", "B"}, 0}),
    [](const auto& info) { return info.param.name; });

TEST(LineCutterLimitTest, OverlongLineKeepsItsStartAndTheNextLine)
{
    LineCutter cutter;
    std::vector<std::size_t> sizes;
    const std::string chunk(1 << 20, 'x');
    for (std::size_t sent = 0; sent <= LineCutter::kMaxLine; sent += chunk.size()) {
        cutter.Feed(chunk, [&](std::string_view line) { sizes.push_back(line.size()); });
    }
    EXPECT_EQ(cutter.PendingBytes(), LineCutter::kMaxLine);
    cutter.Feed("tail\r\nnext\r\n", [&](std::string_view line) { sizes.push_back(line.size()); });
    EXPECT_EQ(sizes, (std::vector<std::size_t>{LineCutter::kMaxLine, 4}));
}

}  // namespace
}  // namespace parlix::engine
