// ParseLine and NumericValue: received lines into messages, malformed input included.
#include "engine/protocol/parse_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::engine {
namespace {

// Checks how ParseLine breaks one received line into prefix, source, command, numeric and
// parameters. Malformed input never makes it fail: missing parts stay empty and broken UTF-8 is
// replaced while the rest of the line is kept. Further tests reuse one Message for several lines,
// parse very long lines, and read numbers with NumericValue.
struct ParseCase {
    const char* name;
    std::string line;
    std::u16string prefix;
    std::u16string sourceNick;
    std::u16string command;
    int numeric;
    std::vector<std::u16string> params;
};

class ParseLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseLineTest, SplitsLine)
{
    const ParseCase& c = GetParam();
    const Message m = ParseLine(c.line);
    EXPECT_EQ(m.prefix, c.prefix);
    // A prefix without "!", such as "srv", counts as a nick as a whole, so servers show up here as
    // well.
    EXPECT_EQ(m.source.nick, c.sourceNick);
    EXPECT_EQ(m.command, c.command);
    // Zero stands for a command that is not a number.
    EXPECT_EQ(m.numeric, c.numeric);
    EXPECT_EQ(m.params, c.params);
}

// A colon opens a prefix only as the very first byte, so " :x Y" has the command ":x". A parameter
// that starts with a colon takes the rest of the line, double blanks and CR included, while the
// colon in "a:b" is plain text. Runs of blanks and tabs separate words, but U+00A0 does not. Each
// byte of a cut UTF-8 sequence becomes its own U+FFFD and never swallows the blank or colon after
// it: "\xe2\x82 X" gives two of them and still ends the prefix at the blank.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseLineTest,
    testing::Values(
        ParseCase{"ChannelMessageKeepsDoubleBlank", ":amy!a@h PRIVMSG #c :hi  there ", u"amy!a@h",
                  u"amy", u"PRIVMSG", 0, {u"#c", u"hi  there "}},
        ParseCase{"NoPrefix", "PING :irc.example", u"", u"", u"PING", 0, {u"irc.example"}},
        ParseCase{"NumericWithRunsOfBlanks", ":srv 001  me \t :Welcome home", u"srv", u"srv",
                  u"001", 1, {u"me", u"Welcome home"}},
        ParseCase{"MiddleParamsOnly", ":srv MODE #c +o bob", u"srv", u"srv", u"MODE", 0,
                  {u"#c", u"+o", u"bob"}},
        ParseCase{"ColonInsideMiddleParam", "X a:b :c", u"", u"", u"X", 0, {u"a:b", u"c"}},
        ParseCase{"EmptyTrailing", "TOPIC #c :", u"", u"", u"TOPIC", 0, {u"#c", u""}},
        ParseCase{"TrailingKeepsInnerCr", "PING :a\rQUIT", u"", u"", u"PING", 0, {u"a\rQUIT"}},
        ParseCase{"CommandOnly", ":srv QUIT", u"srv", u"srv", u"QUIT", 0, {}},
        ParseCase{"EmptyLine", "", u"", u"", u"", 0, {}},
        ParseCase{"BareColon", ":", u"", u"", u"", 0, {}},
        ParseCase{"PrefixOnly", ":nick!u@h", u"nick!u@h", u"nick", u"", 0, {}},
        ParseCase{"OnlyBlanks", "   \t ", u"", u"", u"", 0, {}},
        ParseCase{"LeadingBlankIsNoPrefix", " :x Y", u"", u"", u":x", 0, {u"Y"}},
        ParseCase{"LowerCaseKeptAsSent", "privmsg #a :x", u"", u"", u"privmsg", 0, {u"#a", u"x"}},
        ParseCase{"InvalidUtf8BecomesReplacement", "PRIVMSG #a :\xff\xc3", u"", u"", u"PRIVMSG",
                  0, {u"#a", u"\uFFFD\uFFFD"}},
        ParseCase{"Utf8Converted", ":\xc3\xa9!u@h PRIVMSG #\xe2\x82\xac :\xf0\x9f\x98\x80", u"\u00e9!u@h",
                  u"\u00e9", u"PRIVMSG", 0, {u"#\u20ac", u"\U0001F600"}},
        ParseCase{"CutSequenceBeforeBlankKeepsTheBlank", ":a\xe2\x82 X \xc3 :\xe2 y", u"a\uFFFD\uFFFD",
                  u"a\uFFFD\uFFFD", u"X", 0, {u"\uFFFD", u"\uFFFD y"}},
        ParseCase{"LeadByteBeforeColonKeepsTheTrailingMark", "X \xf0:b :c", u"", u"", u"X", 0,
                  {u"\uFFFD:b", u"c"}},
        ParseCase{"NonAsciiBlankIsNoSeparator", "X a\xc2\xa0" "b", u"", u"", u"X", 0, {u"a\u00a0b"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(ParseLineSource, SplitsPrefixIntoNickUserHost)
{
    const Message m = ParseLine(":amy!~a@host.example JOIN #c");
    EXPECT_EQ(m.source.nick, u"amy");
    EXPECT_EQ(m.source.user, u"~a");
    EXPECT_EQ(m.source.host, u"host.example");
}

// The session thread parses every line into a message it reuses: nothing of an earlier line may
// show through in a later one.
TEST(ParseLineReuse, LaterLineReplacesEveryField)
{
    // The order matters, as lines lack something an earlier one had: PING has no prefix, the
    // numeric 1 must fall back to 0 after the 001 line, and ":nick" has neither user nor host.
    const char* const lines[] = {":amy!~a@host.example PRIVMSG #c :first text", "PING :x",
                                 ":srv 001 me :Welcome", ":nick PRIVMSG #d :", ":bob!b@h MODE #c +o amy"};
    Message reused;
    for (const char* line : lines) {
        ParseLine(line, reused);
        // The fresh parse is the reference; comparing whole messages covers the fields not named
        // here.
        EXPECT_EQ(reused, ParseLine(line)) << line;
    }
}

TEST(ParseLineLimits, MegabyteLineIsParsedWhole)
{
    std::string line = ":srv PRIVMSG #c :";
    line.append(1 << 20, 'x');
    std::string middles = "X";
    // Every word must become a parameter of its own; the parser may not stop at a fixed number of
    // them.
    for (int i = 0; i < 100000; ++i) middles += " p";

    const Message big = ParseLine(line);
    ASSERT_EQ(big.params.size(), 2u);
    EXPECT_EQ(big.params[1].size(), std::size_t{1} << 20);
    EXPECT_EQ(ParseLine(middles).params.size(), 100000u);
}

struct NumericCase {
    const char* name;
    const char* word;
    int value;
};

class NumericValueTest : public testing::TestWithParam<NumericCase> {};

TEST_P(NumericValueTest, ReadsDecimalValue)
{
    EXPECT_EQ(NumericValue(GetParam().word), GetParam().value);
}

// The value is read as atoi would: leading blanks and one sign are accepted, and reading stops at
// the first other character, so "433x" gives 433. Numbers outside int stick to its limits instead
// of wrapping. The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit
// an int.
INSTANTIATE_TEST_SUITE_P(
    Words, NumericValueTest,
    testing::Values(NumericCase{"LeadingZeros", "001", 1}, NumericCase{"Word", "PRIVMSG", 0},
                    NumericCase{"Empty", "", 0}, NumericCase{"DigitsThenLetters", "433x", 433},
                    NumericCase{"LeadingBlanksAndPlus", "  +42", 42},
                    NumericCase{"Negative", "-5", -5}, NumericCase{"SignOnly", "-", 0},
                    NumericCase{"SaturatesHigh", "99999999999999999999", 2147483647},
                    NumericCase{"SaturatesLow", "-99999999999999999999", -2147483647 - 1}),
    [](const testing::TestParamInfo<NumericCase>& info) { return info.param.name; });

}  // namespace
}  // namespace parlix::engine
