// Splitting a submitted text into the lines the processor runs one by one.
#include "commands/line_text.h"

#include <gtest/gtest.h>

namespace parlix::commands {
namespace {

using Pieces = std::vector<std::u16string>;

// One row of the table: text goes in, and lines is the exact list of pieces expected back, in
// order.
struct SplitCase {
    const char* name;
    std::u16string text;
    Pieces lines;
};

// GoogleTest finds this overload by argument lookup and uses it in failure messages, so a failing
// row shows its name instead of a dump of the struct.
void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }

class SplitSubmittedLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitSubmittedLinesTest, GivesTrimmedPieces)
{
    EXPECT_EQ(SplitSubmittedLines(GetParam().text), GetParam().lines);
}

// "hello\r\n\r\nworld" breaks at the feeds, and the carriage returns at the piece ends go, leaving
// "hello", "" and "world". A feed ends a piece rather than opening another, so "a\n" gives one
// piece and "\n" one empty piece.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitSubmittedLinesTest,
    testing::Values(SplitCase{"TwoLines", u"hello\nworld", {u"hello", u"world"}},
                    SplitCase{"EmptyLineBetween", u"hello\r\n\r\nworld", {u"hello", u"", u"world"}},
                    SplitCase{"FinalFeedAddsNothing", u"a\n", {u"a"}},
                    SplitCase{"LoneFeed", u"\n", {u""}},
                    SplitCase{"TabsTrimmedBlanksKept", u"\t a \t\n b", {u" a ", u" b"}},
                    SplitCase{"InnerCarriageReturnKept", u"a\rb\nc", {u"a\rb", u"c"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::commands
