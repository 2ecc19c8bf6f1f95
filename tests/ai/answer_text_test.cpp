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

}  // namespace
}  // namespace parlix::ai
