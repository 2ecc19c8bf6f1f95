// Whole-line trigger patterns: what matches, the captures a script gets, and bad or costly patterns.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scripting/trigger_pattern.h"

namespace {

using namespace parlix::scripting;
using Captures = std::vector<std::u16string>;

// Runs patterns against whole lines through MatchWholeLine and compares the captures: the full
// match first, then one string per group, or nullopt when the line does not match. A table covers
// the dialect, byte handling and literal text. The plain tests after it cover the errors of
// CheckPattern, patterns with explosive backtracking, a very long line and more patterns than the
// cache keeps. Patterns and lines are byte strings while captures are UTF-16, so several rows pin
// down what happens when a match splits a character.
constexpr const char* kDemoTrigger = "(^:(.+) 003 (.*)$)";

// An expected value of nullopt means no match, which is not the same as a match with empty groups:
// "(a)|(b)" on "b" gives "b", "" and "b", so a group that took no part still keeps its position.
struct MatchCase {
    const char* name;
    std::string pattern;
    std::string line;
    std::optional<Captures> expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter; without it the struct would be shown as a dump of its raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class TriggerMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(TriggerMatchTest, MatchesTheWholeLine)
{
    EXPECT_EQ(MatchWholeLine(GetParam().pattern, GetParam().line), GetParam().expected);
}

// Matching counts bytes: é is C3 A9, so ".." covers it and "." does not, while "(.)." captures C3
// alone, which is not valid UTF-8 and becomes U+FFFD. The demo trigger wraps everything in an
// outer group, so its first two captures are equal. Literals such as "a\x0B" "b" are split because
// a C++ hex escape takes every hex digit after it, and b is one.
const MatchCase kMatchCases[] = {
    {"DemoTriggerGivesFourArguments", kDemoTrigger, ":server1 003 alice :This server was created today",
     Captures{u":server1 003 alice :This server was created today",
              u":server1 003 alice :This server was created today", u"server1",
              u"alice :This server was created today"}},
    {"DemoTriggerNeedsThePrefix", kDemoTrigger, "server1 003 alice :hi", std::nullopt},
    {"PartOfTheLineIsNotAMatch", "PING", "PING :123", std::nullopt},
    {"PatternCoveringTheRestMatches", "PING.*", "PING :123", Captures{u"PING :123"}},
    {"TrailingTextAfterDollarIsNotAMatch", "PING$", "PING\n", std::nullopt},
    {"MatchIsCaseSensitive", "ping.*", "PING :123", std::nullopt},
    {"DotIsOneByteOfAMultiByteCharacter", "..", "\xC3\xA9", Captures{u"\u00E9"}},
    {"OneDotDoesNotCoverATwoByteCharacter", ".", "\xC3\xA9", std::nullopt},
    {"HalfACharacterBecomesAReplacement", "(.).", "\xC3\xA9", Captures{u"\u00E9", u"\uFFFD"}},
    {"GroupOutsideTheMatchIsEmpty", "(a)|(b)", "b", Captures{u"b", u"", u"b"}},
    {"TrailingGroupOutsideTheMatchIsEmpty", "(b)|(a)", "b", Captures{u"b", u"b", u""}},
    {"InvalidPatternIsNoMatch", "(PING", "(PING", std::nullopt},
    // The ECMAScript dialect.
    {"BackslashUIsACodeUnit", "\\u0041\\u0062", "Ab", Captures{u"Ab"}},
    {"BackslashUNeedsFourDigits", "\\u41", "u41", Captures{u"u41"}},
    {"BackslashUBelow256IsOneByte", "\\u00e9", "\xE9", Captures{u"\uFFFD"}},
    {"BackslashXIsTwoDigits", "\\x41B", "AB", Captures{u"AB"}},
    {"NegatedEmptyClassIsAnyByte", "a[^]b", "a\nb", Captures{u"a\nb"}},
    {"NegatedEmptyClassTakesCR", "[^]", "\r", Captures{u"\r"}},
    {"EmptyClassMatchesNothing", "a[]?b", "ab", Captures{u"ab"}},
    {"EmptyClassNeverMatches", "a[]", "a", std::nullopt},
    {"StarredEmptyClassMatchesEmpty", "a[]*b", "ab", Captures{u"ab"}},
    {"EmptyClassAlternativeFallsThrough", "a(?:[]|c)b", "acb", Captures{u"acb"}},
    {"BracketInsideAClassIsLiteral", "[[]]", "[]", Captures{u"[]"}},
    {"EscapedBracketsAreLiteral", "a\\[]b", "a[]b", Captures{u"a[]b"}},
    {"QuotedBracketsAreLiteral", "\\Qa[]\\E", "a[]", Captures{u"a[]"}},
    {"UnsetBackReferenceIsEmpty", "(a)?\\1b", "b", Captures{u"b", u""}},
    {"UnsetBackReferenceInAlternative", "(?:(x)|y)\\1z", "yz", Captures{u"yz", u""}},
    {"SetBackReferenceMustRepeat", "(a)\\1", "aa", Captures{u"aa", u"a"}},
    {"DotDoesNotMatchCR", "a.b", "a\rb", std::nullopt},
    {"DotDoesNotMatchLF", "a.b", "a\nb", std::nullopt},
    {"DotStarStopsAtCR", "PING.*", "PING :1\r", std::nullopt},
    {"DotMatchesOtherControls", "a.b.c", "a\x0B" "b\x0C" "c", Captures{u"a\u000Bb\u000Cc"}},
    {"DotMatchesAContinuationByte", "..", "\xC2\x85", Captures{u"\u0085"}},
    {"EscapedCRStillMatches", "a\\rb", "a\rb", Captures{u"a\rb"}},
    {"DollarIsOnlyTheVeryEnd", "a$", "a\r\n", std::nullopt},
    // Lines that hold none of a pattern's literal text are skipped before matching; these lines
    // match although they lack some of the pattern's letters.
    {"OptionalLetterMayBeMissing", "ab?c", "ac", Captures{u"ac"}},
    {"StarredLetterMayBeMissing", "xab*c", "xac", Captures{u"xac"}},
    {"CountedLetterMayBeMissing", "ab{0,2}c", "ac", Captures{u"ac"}},
    {"CountIsNoLiteral", "a{2}b", "aab", Captures{u"aab"}},
    {"OptionalGroupMayBeMissing", "a(bcd)?e", "ae", Captures{u"ae", u""}},
    {"OtherAlternativeMatches", "abc|xyz", "xyz", Captures{u"xyz"}},
    {"CaselessOptionMatchesOtherCase", "(?i)hello", "HELLO", Captures{u"HELLO"}},
    {"NegativeLookaheadTextIsAbsent", "a(?!bcd)xy", "axy", Captures{u"axy"}},
    {"HexEscapeIsNotItsDigits", "\\x41bc", "Abc", Captures{u"Abc"}},
    {"CodeUnitEscapeIsNotItsDigits", "\\u0041bc", "Abc", Captures{u"Abc"}},
    {"ControlEscapeIsOneByte", "\\cAb", "\x01" "b", Captures{u"\u0001b"}},
    {"QuotedStarIsLiteral", "\\Qa*b\\E", "a*b", Captures{u"a*b"}},
    {"PosixClassIsNoLiteral", "[[:digit:]]x", "5x", Captures{u"5x"}},
    {"BackReferenceIsNoLiteral", "(a)\\1bc", "aabc", Captures{u"aabc", u"a"}},
    {"NonCapturingGroupLiteralsCount", "(?:ab)+cd", "ababcd", Captures{u"ababcd"}},
    {"PrefixMustStartTheLine", ":nobody!.* PRIVMSG #x :(.*)", ":n0001!~n@h PRIVMSG #x :hi", std::nullopt},
    {"RequiredRunMustOccur", ":nobody!.* PRIVMSG #x :(.*)", ":nobody!~n@h NOTICE #x :hi", std::nullopt},
    {"LineWithTheLiteralsMatches", ":nobody!.* PRIVMSG #x :(.*)", ":nobody!~n@h PRIVMSG #x :hi",
     Captures{u":nobody!~n@h PRIVMSG #x :hi", u"hi"}},
    {"DemoTriggerNeedsItsNumeric", kDemoTrigger, ":server1 004 alice :hi", std::nullopt},
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a new row must bring a name of its own.
INSTANTIATE_TEST_SUITE_P(Scripting, TriggerMatchTest, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerPatternTest, CheckPatternGivesTheCompilerMessageAndPosition)
{
    EXPECT_EQ(CheckPattern(kDemoTrigger), std::nullopt);
    const auto error = CheckPattern("PING (:.*");
    // Ends the test here if no error came back, because the next lines dereference the optional.
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->message.empty());
    // The text is nine characters long and the group is still open at its end, so the error sits
    // at 9, not at the parenthesis.
    EXPECT_EQ(error->offset, 9u);
    // The same text still reads as invalid once it is cached.
    EXPECT_EQ(MatchWholeLine("PING (:.*", "PING :1"), std::nullopt);
    EXPECT_TRUE(CheckPattern("PING (:.*").has_value());
    // Positions stay those of the typed text around and after empty classes.
    ASSERT_TRUE(CheckPattern("[][](").has_value());
    // Two empty classes fill the first four characters and the open group is the fifth, so the end
    // of the text is 5.
    EXPECT_EQ(CheckPattern("[][](")->offset, 5u);
    ASSERT_TRUE(CheckPattern("[]x)").has_value());
    // "yyx)" puts two plain letters where the empty class stood, so the stray parenthesis has the
    // same position in both texts and no fixed number is needed.
    EXPECT_EQ(CheckPattern("[]x)")->offset, CheckPattern("yyx)")->offset);
    // Beyond one byte, "\\u" has no code unit to stand for in byte patterns.
    EXPECT_TRUE(CheckPattern("\\u0100").has_value());
}

TEST(TriggerPatternTest, CostlyPatternsEndWithNoMatch)
{
    const std::string line = std::string(100'000, 'a') + "b";
    // A run of n letters can be divided between the nested repeats in 2^(n-1) ways, four for three
    // letters, and the closing b keeps $ from matching after any of them.
    EXPECT_EQ(MatchWholeLine("(a+)+$", line), std::nullopt);
    EXPECT_EQ(MatchWholeLine("(a|aa)*c", line), std::nullopt);
    // A group that calls itself without consuming anything.
    EXPECT_EQ(MatchWholeLine("(|(?1))", "\x9e\x91\xed\xa9\xa9" "a"), std::nullopt);
    // Recursion that does consume text must still work: each b enters the group again until the a
    // ends it, and the capture is that of the outermost call, the whole "bbba".
    EXPECT_EQ(MatchWholeLine("(a|b(?1))", "bbba"), (Captures{u"bbba", u"bbba"}));
}

TEST(TriggerPatternTest, MegabyteLineAgainstTheDemoTrigger)
{
    const std::string middle(1 << 20, 'x');
    const auto match = MatchWholeLine(kDemoTrigger, ":" + middle + " 003 me :hi");
    ASSERT_TRUE(match.has_value());
    ASSERT_EQ(match->size(), 4u);
    // Index 2 is the "(.+)" group, after the full match and the outer group; it must hold the
    // whole megabyte, not a shortened copy.
    EXPECT_EQ((*match)[2].size(), middle.size());
    EXPECT_EQ((*match)[3], u"me :hi");
    // Without " 003 " in the line there can be no match, however far "(.+)" reaches.
    EXPECT_EQ(MatchWholeLine(kDemoTrigger, ":" + middle), std::nullopt);
}

TEST(TriggerPatternTest, ManyDistinctPatternsStillMatch)
{
    // More patterns than the cache keeps: each still compiles and matches.
    for (int i = 0; i < 600; ++i) {
        const std::string text = "x" + std::to_string(i);
        // The texts x0 to x599 hold no special characters, so each matches itself, and being ASCII
        // they can be widened byte by byte.
        ASSERT_EQ(MatchWholeLine(text, text), Captures{std::u16string(text.begin(), text.end())}) << text;
    }
}

}  // namespace
