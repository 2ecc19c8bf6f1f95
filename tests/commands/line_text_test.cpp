// Splitting submitted text into lines and words, and cutting text at line breaks.
#include "commands/line_text.h"

#include <gtest/gtest.h>

namespace parlix::commands {
namespace {

using Pieces = std::vector<std::u16string>;

struct SplitCase {
    const char* name;
    std::u16string text;
    Pieces lines;
};

class SplitSubmittedLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitSubmittedLinesTest, GivesTrimmedPieces)
{
    EXPECT_EQ(SplitSubmittedLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitSubmittedLinesTest,
    testing::Values(SplitCase{"TwoLines", u"hello\nworld", {u"hello", u"world"}},
                    SplitCase{"EmptyLineBetween", u"hello\r\n\r\nworld", {u"hello", u"", u"world"}},
                    SplitCase{"FinalFeedAddsNothing", u"a\n", {u"a"}},
                    SplitCase{"LoneFeed", u"\n", {u""}},
                    SplitCase{"TabsTrimmedBlanksKept", u"\t a \t\n b", {u" a ", u" b"}},
                    SplitCase{"InnerCarriageReturnKept", u"a\rb\nc", {u"a\rb", u"c"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(SplitAtBlanksTest, KeepsEmptyWordsOfDoubleBlanks)
{
    EXPECT_EQ(SplitAtBlanks(u"/kick  bob "), (Pieces{u"/kick", u"", u"bob", u""}));
    EXPECT_EQ(SplitAtBlanks(u""), (Pieces{u""}));
}

TEST(CutAtLineBreakTest, StopsAtTheFirstBreakOfAnyKind)
{
    EXPECT_EQ(CutAtLineBreak(u"#a\rQUIT"), u"#a");
    EXPECT_EQ(CutAtLineBreak(u"x\ny"), u"x");
    EXPECT_EQ(CutAtLineBreak(std::u16string(u"n\0ul", 4)), u"n");
    EXPECT_EQ(CutAtLineBreak(u"plain text"), u"plain text");
    EXPECT_TRUE(HasLineBreak(u"a\rb"));
    EXPECT_FALSE(HasLineBreak(u"a b"));
}

}  // namespace
}  // namespace parlix::commands
