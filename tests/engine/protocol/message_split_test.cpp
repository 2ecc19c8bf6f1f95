// Cutting message text for the protocol's line limit: the budget beside the relay prefix, and
// cuts at character boundaries and blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/protocol/message_split.h"

namespace parlix::engine {
namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::size_t budget;
    std::vector<std::string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

class SplitMessageTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitMessageTextTest, CutsIntoPiecesWithinTheBudget)
{
    const SplitCase& c = GetParam();
    const auto pieces = SplitMessageText(c.text, c.budget);
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces);
    for (const auto piece : pieces) EXPECT_LE(piece.size(), c.budget);
}

const std::string kE = "\xc3\xa9";              // é, two bytes
const std::string kSnow = "\xe2\x98\x83";       // ☃, three bytes
const std::string kFace = "\xf0\x9f\x98\x80";   // 😀, four bytes
const std::string k50(50, 'a');

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitMessageTextTest,
    testing::Values(
        SplitCase{"FitsWhole", "hello world", 11, {"hello world"}},
        SplitCase{"EmptyTextIsOneEmptyMessage", "", 10, {""}},
        SplitCase{"NoBlankCutsAtTheLimit", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        SplitCase{"CutAtTheLastNearBlankWhichIsLeftOut", "hello big world", 9, {"hello big", "world"}},
        SplitCase{"BlankJustPastTheLimit", "abcd efgh", 4, {"abcd", "efgh"}},
        SplitCase{"BlankFartherThanFortyBytesIsNotUsed", "ab " + k50, 45, {"ab " + k50.substr(0, 42), k50.substr(42)}},
        SplitCase{"BlankWithinFortyBytes", k50 + " " + k50, 60, {k50, k50}},
        SplitCase{"OnlyOneBlankIsLeftOut", "abcd  efgh", 4, {"abcd", " efg", "h"}},
        SplitCase{"TwoByteCharacterNeverSplit", kE + kE + kE, 5, {kE + kE, kE}},
        SplitCase{"ThreeByteCharacterNeverSplit", "a" + kSnow + kSnow, 5, {"a" + kSnow, kSnow}},
        SplitCase{"FourByteCharacterNeverSplit", "abc" + kFace + kFace, 6, {"abc", kFace, kFace}},
        SplitCase{"BudgetTooSmallForAnyCharacter", "abcdef", 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageTextBudgetTest, LeavesRoomForTheRelayPrefix)
{
    // ":me!u@h PRIVMSG #a :" plus CR LF leaves 512 - 22 bytes for the text.
    EXPECT_EQ(MessageTextBudget("PRIVMSG", "#a", {"me", "u", "h"}), 490u);
    // Unknown mask: a 63-byte host and one more byte for a "~" before the user name.
    EXPECT_EQ(MessageTextBudget("NOTICE", "bob", {"me", "u", ""}), 512u - 2 - (1 + 2 + 1 + 2 + 1 + 63 + 1) - 12);
    EXPECT_EQ(MessageTextBudget("PRIVMSG", std::string(600, '#'), {"me", "u", "h"}), 0u);
}

}  // namespace
}  // namespace parlix::engine
