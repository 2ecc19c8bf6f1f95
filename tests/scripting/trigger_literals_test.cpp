// The literal text read from trigger patterns: what every matching line must hold, and the
// patterns whose text is not read at all.
#include <gtest/gtest.h>

#include <string>

#include "scripting/trigger_literals.h"

namespace {

using parlix::scripting::ReadTriggerLiterals;

// Feeds a table of patterns to ReadTriggerLiterals and compares the two strings it gives back: the
// text a matching line must start with, and the longest run of text it must hold somewhere. Each
// row becomes a test of its own through a value-parameterized suite and takes its name from the
// row. A row that expects two empty strings is a pattern from which no text is read, so its
// literals can rule out no line.
struct LiteralsCase {
    const char* name;
    const char* pattern;
    const char* prefix;
    const char* required;
};

// On a tie the earlier run wins: "abc*de" leaves "ab" and "de", and "ab" is expected. In "ab+cde"
// the b stays required but more of them may follow, so the run ends there and the longer "cde" is
// taken.
constexpr LiteralsCase kLiteralsCases[] = {
    {"PlainText", "PING :x", "PING :x", "PING :x"},
    {"PrefixAndLongestRun", ":nobody!.* PRIVMSG #x :(.*)", ":nobody!", " PRIVMSG #x :"},
    {"DemoTriggerHasNoPrefix", "(^:(.+) 003 (.*)$)", "", " 003 "},
    {"CaretBeforeThePrefix", "^abc.*", "abc", "abc"},
    {"OptionalLetterEndsTheRun", "abc?d", "ab", "ab"},
    {"StarredLetterEndsTheRun", "abc*de", "ab", "ab"},
    {"CountedLetterEndsTheRun", "abc{2}de", "ab", "ab"},
    {"RepeatedLetterStaysRequired", "ab+cde", "ab", "cde"},
    {"OneLetterEscapeBreaksTheRun", "ab\\.cde", "ab", "cde"},
    {"ClassBreaksTheRun", "ab[xy]cde", "ab", "cde"},
    {"EmptyClassIsTwoBytes", "a[]?bcd", "a", "bcd"},
    {"NonCapturingGroupIsNoLiteral", "(?:abc)de", "", "abc"},
    {"AlternativeReadsNothing", "abc|de", "", ""},
    {"OptionalGroupReadsNothing", "ab(cd)?ef", "", ""},
    {"StarredGroupReadsNothing", "ab(cd)*ef", "", ""},
    {"CountedGroupReadsNothing", "ab(cd){0,1}ef", "", ""},
    {"OptionSettingReadsNothing", "(?i)abc", "", ""},
    {"LookaheadReadsNothing", "a(?!bc)d", "", ""},
    {"VerbReadsNothing", "(*UCP)abc", "", ""},
    {"HexEscapeReadsNothing", "\\x41bc", "", ""},
    {"BackReferenceReadsNothing", "(a)\\1bc", "", ""},
    {"QuotingReadsNothing", "\\Qa*b\\E", "", ""},
    {"PosixClassReadsNothing", "[[:alpha:]]x", "", ""},
    {"UnclosedClassReadsNothing", "ab[cd", "", ""},
};

class TriggerLiteralsTest : public ::testing::TestWithParam<LiteralsCase> {};

TEST_P(TriggerLiteralsTest, ReadsWhatEveryMatchHolds)
{
    const auto literals = ReadTriggerLiterals(GetParam().pattern);
    EXPECT_EQ(literals.prefix, GetParam().prefix);
    EXPECT_EQ(literals.required, GetParam().required);
}

INSTANTIATE_TEST_SUITE_P(Scripting, TriggerLiteralsTest, ::testing::ValuesIn(kLiteralsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
