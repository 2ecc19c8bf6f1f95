// JavaScript runs: the case-insensitive "Parlix" object, where errors go, the watchdog's budgets,
// the bounds on built-in calls and stopping an endless script.
#include "scripting/qt/js_host.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "commands/command_environment.h"
#include "commands/script_run.h"
#include "engine/protocol/utf_text.h"
#include "scripting/qt/qt_script_runners.h"
#include "scripting/script_budgets.h"
#include "scripting/script_fixture.h"
#include "scripting/script_interrupts.h"
#include "scripting/scripts_list.h"
#include "scripting/trigger_check.h"
#include "support/ui_services_fake.h"

namespace parlix::scripting {
namespace {

class JsHostTest : public test::ScriptFixture {
protected:
    std::vector<std::u16string> BoxTexts(const std::u16string& title) const
    {
        std::vector<std::u16string> texts;
        for (const auto& message : boxes.messages) {
            if (message.title == title) texts.push_back(message.text);
        }
        return texts;
    }
};

TEST_F(JsHostTest, AlertShowsAnArgumentThroughAnySpellingOfTheMembers) {
    EXPECT_TRUE(RunJavaScript(session, u"Parlix.alert(Parlix.ARG(1));", {u":x PRIVMSG #a :hello", u"hello"}));
    EXPECT_EQ(BoxTexts(u"Parlix"), std::vector<std::u16string>{u"hello"});
}

// Nick can only be read and ServerPtr only written; other writes do nothing.
TEST_F(JsHostTest, NickReadsAndServerPtrWrites) {
    const auto script = u"Parlix.AddServerText(Parlix.nick + ' ' + typeof Parlix.ServerPtr);\n"
                        u"Parlix.Nick = 'other';\n"
                        u"Parlix.serverptr = " +
                        engine::ToUtf16(std::to_string(session->Handle())) +
                        u";\n"
                        u"Parlix.addservertext(Parlix.NICK);\n";
    EXPECT_TRUE(RunJavaScript(session, script, {}));
    EXPECT_EQ(ServerLines(), (std::vector<std::string>{"me undefined", "me"}));
    EXPECT_EQ(boxes.messages.size(), 0u);
}

TEST_F(JsHostTest, NothingRunsWithoutSessionOrContent) {
    EXPECT_FALSE(RunJavaScript(nullptr, u"Parlix.Test();", {}));
    EXPECT_FALSE(RunJavaScript(session, u"", {}));
    EXPECT_EQ(boxes.messages.size(), 0u);
}

struct ErrorCase {
    const char* name;
    std::u16string script;
    std::u16string shown;  // the text ends with this
};

TEST_F(JsHostTest, ErrorsAreShownWithTheirPosition) {
    const ErrorCase cases[] = {
        {"syntax error on line 3", u"var a = 1;\nvar b = 2;\nvar c = );\n", u" - (3:9)"},
        {"uncaught error", u"var a = 1;\nnoSuchFunction();\n", u"noSuchFunction is not defined - (2:0)"},
        {"thrown text", u"throw 'plain';", u"plain - (1:0)"},
        {"wrong ServerPtr", u"Parlix.ServerPtr = 0;", u"ServerPtr: no live session has this handle - (1:0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.messages.clear();
        EXPECT_FALSE(RunJavaScript(session, c.script, {}));
        const auto texts = BoxTexts(u"Error");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].ends_with(c.shown)) << engine::ToUtf8(texts[0]);
    }
}

TEST_F(JsHostTest, ALongErrorIsCutTo999Characters) {
    EXPECT_FALSE(RunJavaScript(session, u"throw '" + std::u16string(2000, u'x') + u"';", {}));
    const auto texts = BoxTexts(u"Error");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::u16string(999, u'x'));
}

// Closing the session stops a script that never ends, and the stop is no error to show.
TEST_F(JsHostTest, AnEndlessLoopIsStoppedByItsSessionsInterrupt) {
    std::atomic<bool> done{false};
    std::thread run([&] {
        RunJavaScript(session, u"Parlix.AddServerText('started');\nfor (;;) {}\n", {});
        done = true;
    });
    EXPECT_TRUE(dispatcher.DrainUntil([&] { return !ServerLines().empty(); }));
    InterruptScripts(session->Handle());
    EXPECT_TRUE(dispatcher.DrainUntil([&] { return done.load(); }));
    run.join();
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"started"});
    EXPECT_EQ(boxes.messages.size(), 0u);
}

// A script that calls Run in an endless loop queues at most the run's share of lines for the
// server (the rest would wait for hours behind the pacing), says once that the rest was dropped,
// and stops instead of holding its thread for ever.
TEST_F(JsHostTest, ALoopOfRunsStopsAtTheRunsQueuedLineBound) {
    const commands::ScriptRunScope run;
    EXPECT_FALSE(RunJavaScript(session, u"for (;;) Parlix.Run('/quote X');", {}));
    EXPECT_EQ(Sent().size(), commands::kMaxQueuedRunLines);
    const auto lines = ServerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("at most " + std::to_string(commands::kMaxQueuedRunLines) + " lines"), std::string::npos) << lines[0];
    EXPECT_EQ(boxes.messages.size(), 0u);
}

// Shorter budgets for one test.
class BudgetScope {
public:
    explicit BudgetScope(ScriptBudgets budgets) : m_saved(CurrentScriptBudgets()) { SetScriptBudgets(budgets); }
    ~BudgetScope() { SetScriptBudgets(m_saved); }

private:
    ScriptBudgets m_saved;
};

// A run that a received line started, on its own session thread as the trigger check runs it.
class TriggerRunTest : public JsHostTest {
protected:
    // Runs the script as a trigger would and returns once it ended; a script still running when
    // the test gives up is stopped, so the test fails instead of hanging.
    bool RunAsTrigger(const std::u16string& script)
    {
        done = false;
        std::thread sessionThread([&] {
            sessionThreadId = std::this_thread::get_id();
            const commands::ScriptRunScope run(commands::RunOrigin::Trigger);
            RunJavaScript(session, script, {u"line", u"bob"});
            done = true;
        });
        const bool ended = dispatcher.DrainUntil([&] { return done.load(); });
        if (!ended) InterruptScripts(session->Handle());
        while (!done) dispatcher.Drain();
        sessionThread.join();
        dispatcher.Drain();
        return ended;
    }

    std::atomic<bool> done{false};  // the trigger's script has ended
    std::thread::id sessionThreadId;
};

// A box that stays open, serving the UI thread's work from its own loop as a modal box does,
// until the trigger's script has ended.
class OpenBoxes : public test::UiServicesFake {
public:
    explicit OpenBoxes(const std::function<void()>& whileOpen) : m_whileOpen(whileOpen) {}
    void ShowMessage(const std::u16string& title, const std::u16string& text) override
    {
        UiServicesFake::ShowMessage(title, text);
        m_whileOpen();
    }

private:
    std::function<void()> m_whileOpen;
};

// The watchdog stops what the script itself never would, and the server window says why.
TEST_F(TriggerRunTest, AnEndlessTriggerScriptEndsAtItsTimeBudget) {
    const BudgetScope budgets({std::chrono::seconds(30), std::chrono::seconds(1), std::size_t{512} << 20});
    ASSERT_TRUE(RunAsTrigger(u"Parlix.AddServerText('started');\nfor (;;) {}\n"));
    const auto lines = ServerLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "started");
    EXPECT_NE(lines[1].find("ran longer than 1 s"), std::string::npos) << lines[1];
    EXPECT_EQ(boxes.messages.size(), 0u);
}

TEST_F(TriggerRunTest, AScriptThatAllocatesWithoutBoundEndsAtTheMemoryBudget) {
    const BudgetScope budgets({std::chrono::seconds(30), std::chrono::seconds(60), std::size_t{64} << 20});
    ASSERT_TRUE(RunAsTrigger(u"var kept = [];\nfor (;;) kept.push('x'.repeat(100000) + kept.length);\n"));
    const auto lines = ServerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("more than 64 MB"), std::string::npos) << lines[0];
}

// A failing trigger script must not open a box the session would wait for: its error is a line,
// and a remote user repeating the line that makes it fail gets a few lines, not a stream.
TEST_F(TriggerRunTest, ErrorsOfTriggerRunsAreAFewLinesAndNeverABox) {
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(RunAsTrigger(u"var a = 1;\nnoSuchFunction();\n"));
    const auto lines = ServerLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_NE(line.find("Script error: noSuchFunction is not defined - (2:0)"), std::string::npos) << line;
    }
    EXPECT_EQ(boxes.messages.size(), 0u);
}

// A trigger script's message box does not hold the session while it is open, and while it is,
// the script's next message is a line rather than another box.
TEST_F(TriggerRunTest, MessageBoxesOfTriggerRunsWaitForNoOne) {
    OpenBoxes open([&] { dispatcher.DrainUntil([&] { return done.load(); }); });
    commands::SetDesktopServices(&open);
    ASSERT_TRUE(RunAsTrigger(u"Parlix.Alert('first ' + Parlix.Arg(1));\nParlix.Alert('second');\n"));
    commands::SetDesktopServices(&boxes);
    ASSERT_EQ(open.messages.size(), 1u);
    EXPECT_EQ(open.messages[0].text, u"first bob");
    const auto lines = ServerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(Parlix): second"), std::string::npos) << lines[0];
}

// Runs the host's scripts, but only records where the script "named();" ran.
class NamedScriptRunners : public ScriptRunners {
public:
    void RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        if (content == u"named();") {
            namedThread = std::this_thread::get_id();
            namedArguments = arguments;
            return;
        }
        scripting::RunJavaScript(session, content, arguments);
    }
    void RunPowerShell(const std::shared_ptr<engine::SERVER>&, const std::u16string&, const ScriptArguments&) override {}

    std::thread::id namedThread;
    ScriptArguments namedArguments;
};

// A script that a trigger script runs by name through Run executes on the trigger's session
// thread, like the trigger script itself, never on the UI thread, and before Run returns.
TEST_F(TriggerRunTest, ScriptsThatATriggerScriptRunsStayOnItsSessionThread) {
    const auto runners = std::make_shared<NamedScriptRunners>();
    SetScriptRunners(runners);
    commands::SetScriptCommands(MakeScriptCommands());
    Scripts().Replace({MakeScript(u"named", kJavaScript, u"named();")});
    ASSERT_TRUE(RunAsTrigger(u"Parlix.Run('/named ' + Parlix.Arg(1));\nParlix.AddServerText('after');\n"));
    Scripts().Replace({});
    commands::SetScriptCommands(nullptr);
    SetScriptRunners(nullptr);
    EXPECT_EQ(runners->namedThread, sessionThreadId);
    EXPECT_NE(runners->namedThread, std::this_thread::get_id());
    EXPECT_EQ(runners->namedArguments, (ScriptArguments{u"/named", u"bob"}));
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"after"});
}

struct LimitCase {
    const char* name;
    std::u16string script;
    std::u16string error;  // the error box says this
};

// Built-in calls that would take all memory or crash the engine in one step, where no interrupt
// reaches them, fail with an error the script could catch; ordinary calls work as before.
TEST_F(JsHostTest, BuiltInCallsWithoutBoundFailInsteadOfTakingTheProgramDown) {
    const LimitCase cases[] = {
        {"filling an array of 2^32 - 1 elements", u"new Array(Math.pow(2, 32) - 1).fill(1);", u"too large for a script"},
        {"a text of 2^30 characters", u"'x'.repeat(Math.pow(2, 30));", u"too large for a script"},
        {"splitting a long text at a regular expression", u"'x,'.repeat(600000).split(/,/);", u"too large for a script"},
        {"a buffer of 2 GiB", u"new Float64Array(Math.pow(2, 28));", u"too large for a script"},
        {"the text of deeply nested arrays", u"var a = [];\nfor (var i = 0; i < 100000; i++) a = [a];\nString(a);",
         u"Maximum call stack size exceeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.messages.clear();
        EXPECT_FALSE(RunJavaScript(session, c.script, {}));
        const auto texts = BoxTexts(u"Error");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.error), std::u16string::npos) << engine::ToUtf8(texts[0]);
    }
    boxes.messages.clear();
    EXPECT_TRUE(RunJavaScript(session,
                              u"var typed = new Uint8Array([1, 2]);\n"
                              u"Parlix.AddServerText([1, 2, 3].map(function (x) { return x * 2; }).join('-') + ' ' +\n"
                              u"    'a,b'.split(/,/).length + ' ' + (typed instanceof Uint8Array) + ' ' + 'ab'.repeat(2) +\n"
                              u"    ' ' + Array.from('xy').length + ' ' + [[1, [2]], 3]);",
                              {}));
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"2-4-6 2 true abab 2 1,2,3"});
    EXPECT_EQ(boxes.messages.size(), 0u);
}

// A typed script that never ends leaves the window working: the UI thread goes on with its
// events, and after a moment the dialog's "Stop scripts" ends the script.
TEST_F(JsHostTest, ATypedEndlessScriptLeavesTheWindowToTheStopDialog) {
    InstallUiWaiter();
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    bool clicked = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* stop = widget->findChild<QPushButton*>(QStringLiteral("stopScripts"));
            if (!widget->isVisible() || widget->objectName() != QStringLiteral("scriptStopDialog") || !stop) continue;
            stop->click();
            clicked = true;
        }
    });
    clicker.start(20);
    const commands::ScriptRunScope run;
    EXPECT_FALSE(RunJavaScript(session, u"for (;;) {}", {}));
    EXPECT_TRUE(served);
    EXPECT_TRUE(clicked);
    const auto lines = ServerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Scripts stopped; 0 lines"), std::string::npos) << lines[0];
    EXPECT_EQ(boxes.messages.size(), 0u);
}

// Closing the main window while a typed script holds the UI thread's stack would destroy what the
// script works on: the close request stops the scripts instead, and the window stays.
TEST_F(JsHostTest, ClosingAWindowDuringATypedScriptStopsTheScript) {
    InstallUiWaiter();
    QWidget window;
    window.show();
    bool closed = false;
    QTimer::singleShot(50, [&] { closed = window.close(); });
    const commands::ScriptRunScope run;
    EXPECT_FALSE(RunJavaScript(session, u"for (;;) {}", {}));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close());
}

}  // namespace
}  // namespace parlix::scripting
