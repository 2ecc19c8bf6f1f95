// Answers made fit to send as the user's messages: which control characters stay, which go.
#include "ai/answer_text.h"

#include <gtest/gtest.h>

namespace parlix::ai {
namespace {

TEST(SendableAnswer, KeepsFormattingAndLineBreaksAndRemovesEveryOtherControl)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string answer;
        std::string sent;
    } cases[] = {
        {"PlainText", "Hello, b\xC3\xB6" "b \xF0\x9F\x98\x80", "Hello, b\xC3\xB6" "b \xF0\x9F\x98\x80"},
        {"CtcpRequestInTheUsersName", "\x01" "DCC SEND evil 2130706433 6379 1\x01", "DCC SEND evil 2130706433 6379 1"},
        {"CtcpMarkerInside", "see \x01VERSION\x01 here", "see VERSION here"},
        {"NulNoLongerCutsTheRest", "one\0two"s, "onetwo"},
        {"FormattingCodesKept", "\x02" "b\x02 \x03" "4,1c\x03 \x0F\x11m\x11\x16r\x16\x1Di\x1D\x1Es\x1E\x1Fu\x1F",
         "\x02" "b\x02 \x03" "4,1c\x03 \x0F\x11m\x11\x16r\x16\x1Di\x1D\x1Es\x1E\x1Fu\x1F"},
        {"LineFeedKept", "first\nsecond", "first\nsecond"},
        {"CarriageReturnLineFeedIsOneBreak", "first\r\nsecond", "first\nsecond"},
        {"LoneCarriageReturnIsABreak", "first\rsecond", "first\nsecond"},
        {"TabIsABlank", "a\tb", "a b"},
        {"BellEscapeAndOthersRemoved", "\x07\x1B[31mred\x08\x0B\x0C\x0E\x10\x12\x13\x14\x15\x17\x18\x19\x1A\x1C!",
         "[31mred!"},
        {"DeleteKept", "a\x7F", "a\x7F"},
        {"OnlyControls", "\x01\x00\x01"s, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SendableAnswer(c.answer), c.sent) << c.name;
}

TEST(BudgetedAnswer, CutsToTheMessagesOfTheBudgetWithAnEllipsis)
{
    const std::string e = "\xE2\x80\xA6";
    const std::string long400(400, 'x');
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";  // 600 bytes, two messages
    const struct {
        const char* name;
        std::string answer;
        int messages;
        std::string sent;
    } cases[] = {
        {"FitsUnchanged", "a\nb\nc\nd", 4, "a\nb\nc\nd"},
        {"LinesBeyondTheBudgetGo", "a\nb\nc\nd\ne\nf", 4, "a\nb\nc\nd" + e},
        {"BlankLinesCostNothing", "a\n\nb\n \nc", 3, "a\n\nb\n \nc"},
        {"TrailingBlankLinesDropped", "a\n\n", 4, "a"},
        {"CutAfterBlankLinesEndsAtTheLastKeptText", "a\n\nb", 1, "a" + e},
        {"LongLineCostsOneMessageEach400Bytes", long400 + "x\nb", 2, long400 + "x" + e},
        {"LineOfExactlyOneMessage", long400 + "\nb", 2, long400 + "\nb"},
        {"LongLineCutWithinTheBudgetBetweenCharacters", accents, 1,
         accents.substr(0, 396) + e},
        {"LongLineThatFitsIsWhole", accents, 2, accents},
    };
    for (const auto& c : cases) EXPECT_EQ(BudgetedAnswer(c.answer, c.messages), c.sent) << c.name;
}

}  // namespace
}  // namespace parlix::ai
