// Received lines running scripts through their triggers, and scripts looked up by name.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/session_fixture.h"
#include "commands/command_environment.h"
#include "engine/session/server.h"
#include "engine/session/session_ui.h"
#include "scripting/script_runners.h"
#include "scripting/scripts_list.h"
#include "scripting/trigger_check.h"
#include "scripting/trigger_pattern.h"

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

// Runs arrive on whichever thread checks a line.
class RecordingRunners : public ScriptRunners {
public:
    void RunJavaScript(const std::shared_ptr<SERVER>&, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        std::lock_guard lock(mutex);
        runs.push_back({kJavaScript, content, arguments});
    }
    void RunPowerShell(const std::shared_ptr<SERVER>&, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        std::lock_guard lock(mutex);
        runs.push_back({kPowerShell, content, arguments});
    }
    std::mutex mutex;
    std::vector<ScriptRun> runs;
};

class TriggerCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScriptRunners(m_runners);
    }
    void TearDown() override
    {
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
    Scripts().Replace({
        MakeScript(u"Both", kJavaScript, u"both();", {u"PING.*", u"(P)ING :(\\d+)", u"PONG.*"}),
        MakeScript(u"Other", kPowerShell, u"other", {u".*123"}),
        MakeScript(u"Silent", kAutomatic, u"", {u".*"}),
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
    Scripts().Replace({
        MakeScript(u"Ping", kJavaScript, u"x", {u"PING"}),
        MakeScript(u"Bad", kJavaScript, u"x", {u"(PING"}),
    });
    EXPECT_EQ(Check("PING :123"), 0);
    EXPECT_TRUE(m_runners->runs.empty());
}

TEST_F(TriggerCheckTest, EditsReachTheNextLine)
{
    auto script = MakeScript(u"Ping", kJavaScript, u"x", {u"PING"});
    Scripts().Replace({script});
    Check("PING :1");
    Scripts().Edit([&] { script->triggers = {u"PING.*"}; });
    Check("PING :1");
    EXPECT_EQ(m_runners->runs.size(), 1u);
}

TEST_F(TriggerCheckTest, SessionThreadChecksWhileTheListIsEdited)
{
    auto script = MakeScript(u"Ping", kJavaScript, u"v0", {u"PING.*"});
    Scripts().Replace({script});
    std::atomic<bool> editing{true};
    std::thread session([&] {
        while (editing) CheckTriggers(nullptr, "PING :1", {});
    });
    for (int i = 1; i <= 200; ++i) {
        Scripts().Edit([&] { script->content = u"v" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)); });
        Scripts().Append(MakeScript(u"More", kJavaScript, u"more"));
    }
    editing = false;
    session.join();
    // Every run saw one whole record: the content of some edit, never a half-written one.
    for (const auto& run : m_runners->runs) EXPECT_EQ(run.content.size(), 2u);
}

// Every received line is matched against every trigger without compiling one, however many
// triggers there are (a cache that emptied itself at some size would compile them all for every
// line); an edit compiles the triggers it changed, and only those.
TEST_F(TriggerCheckTest, LinesCompileNoPatternWhateverTheNumberOfTriggers)
{
    std::vector<std::shared_ptr<A_SCRIPT>> records;
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        records.push_back(MakeScript(u"s" + std::u16string(n.begin(), n.end()), kJavaScript, u"x",
                                     {u"PRIVMSG #c" + std::u16string(n.begin(), n.end()) + u" :.*"}));
    }
    const auto last = records.back();
    Scripts().Replace(records);
    Check("PING :first");  // the first line after a change takes the new list
    const auto compiled = PatternCompilations();
    for (int i = 0; i < 3; ++i) Check("PRIVMSG #c299 :hi");
    EXPECT_EQ(PatternCompilations(), compiled);
    EXPECT_EQ(m_runners->runs.size(), 3u);
    Scripts().Edit([&] { last->triggers = {u"PRIVMSG #c299 :.*", u"PRIVMSG #other :.*"}; });
    Check("PRIVMSG #other :hi");
    EXPECT_EQ(PatternCompilations(), compiled + 1);
    EXPECT_EQ(m_runners->runs.size(), 4u);
}

TEST_F(TriggerCheckTest, FindByNameSkipsScriptsWithTriggers)
{
    Scripts().Replace({
        MakeScript(u"DemoCMD", kCommandList, u"/join #demo1"),
        MakeScript(u"DemoJSEvent", kJavaScript, u"event", {u"(^:(.+) 003 (.*)$)"}),
        MakeScript(u"democmd", kJavaScript, u"second"),
        MakeScript(u"", kCommandList, u"/nameless"),
    });
    const auto commands = MakeScriptCommands();
    const auto found = commands->FindByName(u"DEMOCMD");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->kind, kCommandList);
    EXPECT_EQ(found->content, u"/join #demo1");
    EXPECT_FALSE(commands->FindByName(u"DemoJSEvent").has_value());
    EXPECT_EQ(commands->CommandNames(), (std::vector<std::u16string>{u"DemoCMD", u"democmd"}));
}

// A script switched off neither triggers nor runs by name, nor is it offered as a command; on
// again, it does all of it.
TEST_F(TriggerCheckTest, AScriptThatIsOffNeitherTriggersNorRunsByName)
{
    auto triggered = MakeScript(u"Pong", kJavaScript, u"pong();", {u"PING.*"});
    auto named = MakeScript(u"greet", kCommandList, u"/msg bob hi");
    Scripts().Replace({triggered, named});
    Scripts().Edit([&] { triggered->enabled = named->enabled = false; });
    const auto commands = MakeScriptCommands();
    EXPECT_EQ(Check("PING :1"), 0);
    EXPECT_TRUE(m_runners->runs.empty());
    // Still found by name, so a typed "/greet" is told it is off instead of going to the server.
    const auto off = commands->FindByName(u"greet");
    ASSERT_TRUE(off.has_value());
    EXPECT_FALSE(off->enabled);
    EXPECT_TRUE(commands->CommandNames().empty());

    Scripts().Edit([&] { triggered->enabled = named->enabled = true; });
    EXPECT_EQ(Check("PING :1"), 1);
    EXPECT_EQ(m_runners->runs.size(), 1u);
    EXPECT_TRUE(commands->FindByName(u"greet")->enabled);
    EXPECT_EQ(commands->CommandNames(), std::vector<std::u16string>{u"greet"});
}

TEST_F(TriggerCheckTest, FindByNameFoldsLettersOfEveryAlphabet)
{
    Scripts().Replace({
        MakeScript(u"\u00E9t\u00E9", kCommandList, u"/join #summer"),
        MakeScript(u"\u043F\u0440\u0438\u0432\u0435\u0442", kCommandList, u"/join #ru"),
        MakeScript(u"\u03B1\u03B2", kCommandList, u"/join #gr"),
        MakeScript(u"\U0001F600x", kCommandList, u"/join #smile"),
    });
    const auto commands = MakeScriptCommands();
    const struct {
        std::u16string typed;
        std::optional<std::u16string> content;
    } cases[] = {
        {u"\u00C9T\u00C9", u"/join #summer"},                          // ÉTÉ
        {u"\u00C9t\u00E9", u"/join #summer"},                          // Été
        {u"ete", std::nullopt},                                          // accents still count
        {u"\u041F\u0420\u0418\u0412\u0415\u0422", u"/join #ru"},    // ПРИВЕТ
        {u"\u0391\u0392", u"/join #gr"},                                // ΑΒ
        {u"\U0001F600X", u"/join #smile"},
        {u"\U0001F601x", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = commands->FindByName(c.typed);
        EXPECT_EQ(found ? std::optional(found->content) : std::nullopt, c.content);
    }
}

TEST_F(TriggerCheckTest, RunScriptHandsTheTypedWordsToTheRunner)
{
    const auto commands = MakeScriptCommands();
    commands->RunScript(nullptr, {kPowerShell, u"ps"}, {u"/ps", u"", u"bob"});
    commands->RunScript(nullptr, {kJavaScript, u"js"}, {u"/js"});
    const std::vector<ScriptRun> expected = {
        {kPowerShell, u"ps", {u"/ps", u"", u"bob"}},
        {kJavaScript, u"js", {u"/js"}},
    };
    EXPECT_EQ(m_runners->runs, expected);
}

}  // namespace

namespace {

using CommandListTriggerTest = parlix::test::SessionFixture;

// A command list started by a trigger hands its lines to the command processor of the session
// (here on the test thread, which plays the UI thread); without a session nothing runs.
TEST_F(CommandListTriggerTest, RunsItsLinesForTheSessionOnly)
{
    Scripts().Replace({MakeScript(u"Join", kAutomatic, u"/quote JOIN #a\r\n\r\n/quote JOIN #b\n", {u"JOIN.*"})});
    CheckTriggers(nullptr, "JOIN #x", {});
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    CheckTriggers(session, "JOIN #x", {});
    EXPECT_EQ(Sent(), (std::vector<std::string>{"JOIN #a", "JOIN #b"}));
    Scripts().Replace({});
}

// Records where each script ran and what the session had sent by then.
class ThreadRecordingRunners : public ScriptRunners {
public:
    struct Run {
        std::u16string content;
        ScriptArguments arguments;
        std::thread::id thread;
    };
    void RunJavaScript(const std::shared_ptr<SERVER>&, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        runs.push_back({content, arguments, std::this_thread::get_id()});
    }
    void RunPowerShell(const std::shared_ptr<SERVER>&, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        runs.push_back({content, arguments, std::this_thread::get_id()});
    }
    std::vector<Run> runs;  // the session thread's alone until it is joined
};

// A trigger's command list that names JavaScript and PowerShell scripts runs them on the session
// thread that checked the line, never on the UI thread.
TEST_F(CommandListTriggerTest, ScriptsItNamesRunOnTheSessionThread)
{
    parlix::engine::MarkUiThread();
    const auto runners = std::make_shared<ThreadRecordingRunners>();
    SetScriptRunners(runners);
    parlix::commands::SetScriptCommands(MakeScriptCommands());
    Scripts().Replace({
        MakeScript(u"OnJoin", kCommandList, u"/quote A\n/js one\n/list\n/quote D\n", {u"JOIN.*"}),
        MakeScript(u"js", kJavaScript, u"js();"),
        MakeScript(u"list", kCommandList, u"/quote B\n/ps two\n/quote C"),
        MakeScript(u"ps", kPowerShell, u"ps"),
    });
    std::thread::id sessionThreadId;
    std::atomic<bool> done{false};
    std::thread sessionThread([&] {
        sessionThreadId = std::this_thread::get_id();
        CheckTriggers(session, "JOIN #x", {});
        done = true;
    });
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return done.load(); }));
    sessionThread.join();
    Scripts().Replace({});
    SetScriptRunners(nullptr);
    ASSERT_EQ(runners->runs.size(), 2u);
    EXPECT_EQ(runners->runs[0].content, u"js();");
    EXPECT_EQ(runners->runs[0].arguments, (ScriptArguments{u"/js", u"one"}));
    EXPECT_EQ(runners->runs[1].content, u"ps");
    EXPECT_EQ(runners->runs[1].arguments, (ScriptArguments{u"/ps", u"two"}));
    for (const auto& run : runners->runs) EXPECT_EQ(run.thread, sessionThreadId);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

}  // namespace
