// Which command form a typed line takes, including the near misses that go to the server raw.
#include "commands/client_command.h"

#include <gtest/gtest.h>

namespace parlix::commands {
namespace {

// One typed line and the command it must parse to.
struct ParseCase {
    const char* name;
    std::u16string line;
    // The comparison covers the form as well as its fields, so a raw line with the right text
    // still fails where a message is expected.
    ClientCommand expected;
};

// GoogleTest prints a failing row through this, by its name.
void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.name; }

class ParseClientCommandTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseClientCommandTest, GivesTheForm)
{
    EXPECT_EQ(ParseClientCommand(GetParam().line), GetParam().expected);
}

// Command words match in any letter case, and a line that fits no form becomes raw with one
// leading slash removed and the rest untouched. After /msg exactly one blank must stand before the
// target and another one after it: "/msg Bob " is a message with empty text, while "/msg Bob" and
// "/msg  Bob hi" are raw. /quote skips a whole run of blanks and tabs. An empty rest is accepted
// by /shell but makes /quote and /me raw. The last field of MessageCommand is true for /ctcp. The
// row names become part of the test names, so they must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseClientCommandTest,
    testing::Values(
        ParseCase{"ClearExact", u"/clear", ClearCommand{}},
        ParseCase{"ClearUpperCase", u"/CLEAR", ClearCommand{}},
        ParseCase{"ClearWithBlankIsRaw", u"/clear ", RawCommand{u"clear "}},
        ParseCase{"QuoteKeepsText", u"/quote PRIVMSG #a :hello there", QuoteCommand{u"PRIVMSG #a :hello there"}},
        ParseCase{"QuoteSkipsWholeSpaceRun", u"/Quote \t  PING x", QuoteCommand{u"PING x"}},
        ParseCase{"QuoteWithoutArgumentIsRaw", u"/quote ", RawCommand{u"quote "}},
        ParseCase{"QueryName", u"/query Bob", QueryCommand{u"Bob"}},
        ParseCase{"QueryUpperCase", u"/QUERY Bob", QueryCommand{u"Bob"}},
        ParseCase{"MsgUpperCase", u"/MSG Bob hi", MessageCommand{u"Bob", u"hi", false}},
        ParseCase{"MsgWithoutBlankAfterTargetIsRaw", u"/msg Bob", RawCommand{u"msg Bob"}},
        ParseCase{"MsgEmptyText", u"/msg Bob ", MessageCommand{u"Bob", u"", false}},
        ParseCase{"MsgTwoBlanksIsRaw", u"/msg  Bob hi", RawCommand{u"msg  Bob hi"}},
        ParseCase{"MsgTabAfterTargetIsRaw", u"/msg Bob\thi", RawCommand{u"msg Bob\thi"}},
        ParseCase{"MsgTextKeepsBlanks", u"/msg Bob  a  b ", MessageCommand{u"Bob", u" a  b ", false}},
        ParseCase{"MsgGluedWordIsRaw", u"/msgBob hi", RawCommand{u"msgBob hi"}},
        ParseCase{"CtcpKeepsRequestCase", u"/ctcp Bob version", MessageCommand{u"Bob", u"version", true}},
        ParseCase{"CtcpWithoutTextIsRaw", u"/ctcp Bob", RawCommand{u"ctcp Bob"}},
        ParseCase{"ShellWholeRest", u"/shell https://example.org/a b", ShellCommand{u"https://example.org/a b"}},
        ParseCase{"ShellEmptyRest", u"/shell ", ShellCommand{u""}},
        ParseCase{"ShellWithoutBlankIsRaw", u"/shell", RawCommand{u"shell"}},
        ParseCase{"MeKeepsTextAndBlanks", u"/ME waves  twice ", ActionCommand{u"waves  twice "}},
        ParseCase{"MeWithoutTextIsRaw", u"/me ", RawCommand{u"me "}},
        ParseCase{"MeAloneIsRaw", u"/me", RawCommand{u"me"}},
        ParseCase{"MeGluedWordIsRaw", u"/meet you", RawCommand{u"meet you"}},
        ParseCase{"LoneSlashIsEmptyRaw", u"/", RawCommand{u""}},
        ParseCase{"ServerCommandRaw", u"/JOIN #test", RawCommand{u"JOIN #test"}},
        ParseCase{"PlainTextRaw", u"JOIN #test", RawCommand{u"JOIN #test"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::commands
