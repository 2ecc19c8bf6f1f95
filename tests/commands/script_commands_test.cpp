// Scripts run by name from typed lines, and the command suggestions they add.
#include <algorithm>

#include "commands/command_processor.h"
#include "commands/command_suggestions.h"
#include "commands/script_run.h"
#include "session_fixture.h"

namespace parlix::commands {
namespace {

using Lines = std::vector<std::string>;
using Args = std::vector<std::u16string>;
using test::FakeScripts;

using ScriptCommandsTest = test::SessionFixture;

TEST_F(ScriptCommandsTest, CommandListTakesOverABuiltInCommand)
{
    test::InstallScripts({{u"msg", {1, u"/quote A\r\n\r\n\t/quote B\n"}}});
    Select(1);
    ExecuteLine(session, u"/MSG bob hi");
    EXPECT_EQ(Sent(), (Lines{"A", "B"}));
    // The typed line and each line of the list are remembered.
    EXPECT_EQ(channel->InputHistory, (Args{u"/MSG bob hi", u"/quote A", u"/quote B"}));
}

TEST_F(ScriptCommandsTest, ScriptsGetEveryBlankSeparatedWord)
{
    const auto scripts = test::InstallScripts({{u"js", {2, u"var x;"}}, {u"ps", {3, u"GetActiveObject(\""}}});
    ExecuteLine(session, u"/JS bob  hi ");
    ExecuteLine(session, u"/ps");
    EXPECT_EQ(scripts->runs, (std::vector<FakeScripts::Run>{{2, {u"/JS", u"bob", u"", u"hi", u""}}, {3, {u"/ps"}}}));
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(ScriptCommandsTest, LinesThatNameNoScriptGoOn)
{
    const auto scripts = test::InstallScripts({{u"", {1, u"/quote EMPTY"}}, {u"idle", {0, u""}}});
    Select(1);
    ExecuteLine(session, u"/");          // the unnamed script is not called by a lone "/"
    ExecuteLine(session, u"/idle now");  // nothing to run, but the line is taken
    ExecuteLine(session, u"idle");       // text, not a command
    EXPECT_EQ(Sent(), (Lines{"", "PRIVMSG #a :idle"}));
    EXPECT_TRUE(scripts->runs.empty());
}

TEST_F(ScriptCommandsTest, AScriptThatIsOffIsToldAndNothingIsSent)
{
    const auto scripts = test::InstallScripts({{u"greet", {1, u"/quote HI", false}}});
    Select(1);
    ExecuteLine(session, u"/greet bob");
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_TRUE(scripts->runs.empty());
    EXPECT_EQ(Shown(), (std::vector<std::pair<int, std::string>>{
                           {1, "The script greet is switched off (switch it on on the Scripts page)."}}));
}

TEST_F(ScriptCommandsTest, AScriptCallingItselfStops)
{
    test::InstallScripts({{u"again", {1, u"/again\n/quote X"}}});
    ExecuteLine(session, u"/again");
    const auto sent = Sent();
    EXPECT_FALSE(sent.empty());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "X"), static_cast<long>(sent.size()));
}

// Ten calls of itself per level would run 10^8 lines within the nesting bound: the run stops at
// its line bound instead, says so once in the server window, and the next typed line runs again.
// (Its lines send nothing, so the bound on queued lines does not end it first.)
TEST_F(ScriptCommandsTest, ARunStopsAtItsLineBoundAndSaysSo)
{
    std::u16string tenCalls;
    for (int i = 0; i < 10; ++i) tenCalls += u"/fan\n";
    test::InstallScripts({{u"fan", {1, tenCalls + u"/idle"}}, {u"idle", {0, u""}}});
    ExecuteLine(session, u"/fan");
    EXPECT_EQ(channel->InputHistory.size() + session->InputHistory.size(), kMaxRunLines);
    const auto shown = Shown();
    const auto notices = std::count_if(shown.begin(), shown.end(), [](const auto& line) {
        return line.first == 0 && line.second.find(std::to_string(kMaxRunLines)) != std::string::npos;
    });
    EXPECT_EQ(notices, 1);
    Sent();
    ExecuteLine(session, u"/quote again");
    EXPECT_EQ(Sent(), Lines{"again"});
}

TEST_F(ScriptCommandsTest, SuggestionsListCommandsThenScripts)
{
    const Args commands = CommandSuggestions();
    for (const auto* command : {u"/clear ", u"/ctcp ", u"/join #", u"/me ", u"/msg ", u"/query ", u"/quote ", u"/shell "}) {
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end());
    }
    EXPECT_TRUE(std::is_sorted(commands.begin(), commands.end()));
    test::InstallScripts({{u"Zed", {1, u"x"}}, {u"", {1, u"y"}}, {u"alpha", {2, u"var"}}});
    const auto suggestions = CommandSuggestions();
    EXPECT_EQ(Args(suggestions.begin() + static_cast<std::ptrdiff_t>(commands.size()), suggestions.end()),
              (Args{u"/Zed", u"/alpha"}));
}

}  // namespace
}  // namespace parlix::commands
