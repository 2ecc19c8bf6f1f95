// Received lines running scripts through their triggers, and scripts looked up by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command_list_stub.h"
#include "engine/server.h"
#include "scripting/script_runners.h"
#include "scripting/scripts_list.h"
#include "scripting/trigger_check.h"

namespace {

using namespace parlix::scripting;
using parlix::engine::SERVER;

// One recorded run. The defaulted comparison covers kind, content and arguments, so a test can
// compare whole lists of runs, order included.
struct ScriptRun {
    int kind;
    std::u16string content;
    ScriptArguments arguments;
    bool operator==(const ScriptRun&) const = default;
};

// Notes the runs instead of executing anything, and ignores the session. Command lists don't pass
// through this interface; tests look for those in CommandListCalls().
class RecordingRunners : public ScriptRunners {
public:
    void RunJavaScript(const std::shared_ptr<SERVER>&, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        runs.push_back({kJavaScript, content, arguments});
    }
    void RunPowerShell(const std::shared_ptr<SERVER>&, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        runs.push_back({kPowerShell, content, arguments});
    }
    std::vector<ScriptRun> runs;
};

// Builds a record without adding it to the list. Leaving out the triggers gives a script that can
// be found by name.
std::shared_ptr<A_SCRIPT> Script(std::u16string name, int kind, std::u16string content,
                                 std::vector<std::u16string> triggers = {})
{
    auto script = std::make_shared<A_SCRIPT>();
    script->name = std::move(name);
    script->kind = kind;
    script->content = std::move(content);
    script->triggers = std::move(triggers);
    return script;
}

class TriggerCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runners and recorded command list calls are shared by all tests in the program, so both
        // are set afresh before each one.
        SetScriptRunners(m_runners);
        parlix::test::ClearCommandListCalls();
    }
    void TearDown() override
    {
        // Takes the recorder out again, so that later tests don't go on recording into this
        // fixture's object.
        SetScriptRunners(nullptr);
        Scripts().Replace({});
    }

    // Checks one line and says how often the hand-off before the first run was called.
    int Check(std::string_view line, const std::shared_ptr<SERVER>& session = nullptr)
    {
        // Counts calls, not runs: a line that starts three scripts still gives 1, and a line that
        // starts none gives 0.
        int flushes = 0;
        CheckTriggers(session, line, [&] { ++flushes; });
        return flushes;
    }

    // The framework builds a new fixture object for each test, so the recorded runs start out
    // empty.
    std::shared_ptr<RecordingRunners> m_runners = std::make_shared<RecordingRunners>();
};

TEST_F(TriggerCheckTest, EveryMatchingTriggerOfEveryRecordRunsInListOrder)
{
    // For "PING :123" the first pattern has no groups and passes just the line; the second adds
    // its captures "P" and "123"; "PONG.*" fails. "Both" therefore runs twice before "Other" gets
    // its turn. "Silent" matches too, but with its empty content it adds no run.
    Scripts().Replace({
        Script(u"Both", kJavaScript, u"both();", {u"PING.*", u"(P)ING :(\\d+)", u"PONG.*"}),
        Script(u"Other", kPowerShell, u"other", {u".*123"}),
        Script(u"Silent", kAutomatic, u"", {u".*"}),
    });
    EXPECT_EQ(Check("PING :123"), 1);
    const std::vector<ScriptRun> expected = {
        {kJavaScript, u"both();", {u"PING :123"}},
        {kJavaScript, u"both();", {u"PING :123", u"P", u"123"}},
        {kPowerShell, u"other", {u"PING :123"}},
    };
    EXPECT_EQ(m_runners->runs, expected);
}

TEST_F(TriggerCheckTest, NoMatchRunsNothingAndHandsNothingOff)
{
    // "PING" fails because it leaves " :123" uncovered, and "(PING" because it doesn't compile. A
    // bad pattern counts as no match and does not disturb the check.
    Scripts().Replace({Script(u"Ping", kJavaScript, u"x", {u"PING"}), Script(u"Bad", kJavaScript, u"x", {u"(PING"})});
    EXPECT_EQ(Check("PING :123"), 0);
    EXPECT_TRUE(m_runners->runs.empty());
}

TEST_F(TriggerCheckTest, CommandListRunsOnlyWithASession)
{
    Scripts().Replace({Script(u"Join", kAutomatic, u"/join #a\n/join #b", {u"JOIN.*"})});
    Check("JOIN #x");
    EXPECT_TRUE(parlix::test::CommandListCalls().empty());
    // With a session the content arrives in a single call with both lines still joined; splitting
    // it is not the trigger check's job.
    Check("JOIN #x", std::make_shared<SERVER>());
    ASSERT_EQ(parlix::test::CommandListCalls().size(), 1u);
    EXPECT_EQ(parlix::test::CommandListCalls()[0].content, u"/join #a\n/join #b");
    EXPECT_TRUE(m_runners->runs.empty());
}

TEST_F(TriggerCheckTest, EditsReachTheNextLine)
{
    // The test keeps its own pointer to the record in the list, so the edit below reaches the list
    // without another Replace.
    auto script = Script(u"Ping", kJavaScript, u"x", {u"PING"});
    Scripts().Replace({script});
    // This check comes before the edit on purpose: patterns taken from the list for this line must
    // not be used again for the next one. "PING" doesn't cover "PING :1", so the single run
    // counted at the end comes from the second check.
    Check("PING :1");
    Scripts().Edit([&] { script->triggers = {u"PING.*"}; });
    Check("PING :1");
    EXPECT_EQ(m_runners->runs.size(), 1u);
}

TEST_F(TriggerCheckTest, FindByNameSkipsScriptsWithTriggers)
{
    Scripts().Replace({
        Script(u"DemoCMD", kCommandList, u"/join #demo1"),
        Script(u"DemoJSEvent", kJavaScript, u"event", {u"(^:(.+) 003 (.*)$)"}),
        Script(u"democmd", kJavaScript, u"second"),
        Script(u"", kCommandList, u"/nameless"),
    });
    const auto commands = MakeScriptCommands();
    // Lookup ignores case, so "DemoCMD" and "democmd" both fit. The earlier record wins, as its
    // kind and content show.
    const auto found = commands->FindByName(u"DEMOCMD");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->kind, kCommandList);
    EXPECT_EQ(found->content, u"/join #demo1");
    EXPECT_FALSE(commands->FindByName(u"DemoJSEvent").has_value());
    // Both spellings are listed, although a lookup reaches just the first. The script with a
    // trigger and the one without a name are left out.
    EXPECT_EQ(commands->CommandNames(), (std::vector<std::u16string>{u"DemoCMD", u"democmd"}));
}

TEST_F(TriggerCheckTest, RunScriptHandsTheTypedWordsToTheRunner)
{
    const auto commands = MakeScriptCommands();
    // The empty word keeps its place, so "bob" stays argument 2 and the command itself argument 0.
    // A null session is passed on to the runner and doesn't stop the run here.
    commands->RunScript(nullptr, {kPowerShell, u"ps"}, {u"/ps", u"", u"bob"});
    commands->RunScript(nullptr, {kJavaScript, u"js"}, {u"/js"});
    const std::vector<ScriptRun> expected = {{kPowerShell, u"ps", {u"/ps", u"", u"bob"}}, {kJavaScript, u"js", {u"/js"}}};
    EXPECT_EQ(m_runners->runs, expected);
}

}  // namespace
