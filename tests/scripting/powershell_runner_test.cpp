// The PowerShell runner against stand-in programs on PATH that record how they were started.
#include "scripting/powershell_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "scripting/automation_address.h"
#include "scripting/automation_object.h"
#include "scripting/child_output.h"
#include "scripting/script_fixture.h"
#include "scripting/scoped_env.h"
#include "scripting/script_interrupts.h"
#include "support/temp_dir.h"

namespace parlix::scripting {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Records its argument vector one per line, the script file's mode and content, and the object
// path and bus name of its environment, next to itself; then does `rest`. argv.txt appears last, so once it is there the child is running.
std::string StandIn(const std::string& rest = "")
{
    return "#!/bin/sh\n"
           "PATH=/usr/bin:/bin\n"
           "here=$(dirname \"$0\")\n"
           "stat -c %a \"$5\" > \"$here/mode.txt\"\n"
           "cat \"$5\" > \"$here/content.txt\"\n"
           "printf '%s\\n' \"$PARLIX_OBJECT_PATH\" \"$PARLIX_BUS_NAME\" > \"$here/env.txt\"\n"
           "printf '%s\\n' \"$0\" \"$@\" > \"$here/argv.part\"\n"
           "mv \"$here/argv.part\" \"$here/argv.txt\"\n" +
           rest;
}

// Gives each test an empty program folder as PATH and an empty temporary folder as TMPDIR. The
// folders are declared before the overrides because the overrides take their paths, and members
// are destroyed in reverse, so the overrides go first.
class PowerShellRunnerTest : public test::ScriptFixture {
protected:
    // Puts an executable stand-in of that name into the folder that is all of PATH.
    void Install(const std::string& name, const std::string& script = StandIn())
    {
        bin.Write(name, script);
        fs::permissions(bin.File(name), fs::perms::owner_all);
    }
    std::vector<std::string> Argv() const
    {
        std::vector<std::string> lines;
        std::istringstream in(bin.Read("argv.txt"));
        // One line is one argument, so this holds only while no test passes an argument containing
        // a line break.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool Ran() const { return fs::exists(bin.File("argv.txt")); }
    bool TempFolderEmpty() const { return fs::is_empty(temp.Path()); }

    test::TempDir bin;
    test::TempDir temp;
    test::ScopedEnv path{"PATH", bin.Path().string()};
    test::ScopedEnv tmpdir{"TMPDIR", temp.Path().string()};
};

TEST_F(PowerShellRunnerTest, StartsWithTheArgumentVectorAndAPrivateScriptFile) {
    Install("powershell");
    RunPowerShell(session, u"Write-Host \"grüße\"\n", {u"/greet", u"say \"hi\"", u"two words", u"grüße"});

    auto argv = Argv();
    ASSERT_EQ(argv.size(), 17u);
    const std::string file = argv[5];
    EXPECT_EQ(fs::path(file).parent_path(), temp.Path());
    EXPECT_TRUE(fs::path(file).filename().string().starts_with("tmp"));
    EXPECT_EQ(fs::path(file).extension(), ".ps1");
    const std::string objectPath = argv[9];
    EXPECT_TRUE(RunIdOfPath(objectPath)) << objectPath;
    const std::vector<std::string> expected = {bin.File("powershell").string(),
                                               "-NoProfile",
                                               "-ExecutionPolicy",
                                               "Bypass",
                                               "-File",
                                               file,
                                               "-ServerPtr",
                                               std::to_string(session->Handle()),
                                               "-ObjectPath",
                                               objectPath,
                                               "-BusName",
                                               "org.parlix.Parlix.i" + std::to_string(getpid()),
                                               "-Args",
                                               "/greet",
                                               "say \"hi\"",
                                               "two words",
                                               "grüße"};
    EXPECT_EQ(argv, expected);
    EXPECT_EQ(bin.Read("env.txt"), objectPath + "\n" + expected[11] + "\n");
    EXPECT_EQ(bin.Read("mode.txt"), "600\n");
    EXPECT_EQ(bin.Read("content.txt"), "Write-Host \"grüße\"\n");  // UTF-8, no byte-order mark
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(PowerShellRunnerTest, WithoutSessionOrArgumentsTheHandleIsZeroAndArgsIsLeftOut) {
    Install("powershell");
    RunPowerShell(nullptr, u"exit", {});
    const auto argv = Argv();
    ASSERT_EQ(argv.size(), 12u);
    EXPECT_EQ(std::vector(argv.begin() + 6, argv.begin() + 8), (std::vector<std::string>{"-ServerPtr", "0"}));
    EXPECT_EQ(argv[8], "-ObjectPath");
    EXPECT_EQ(argv[10], "-BusName");
}

// Each run has its own object, named by its own path while it runs; an object path another
// instance started us with is not passed on.
TEST_F(PowerShellRunnerTest, EachRunGetsTheObjectPathOfItsOwnObject) {
    Install("powershell");
    const test::ScopedEnv inherited("PARLIX_OBJECT_PATH", "/Parlix/run/999999");
    std::vector<std::string> paths;
    for (int run = 0; run < 2; ++run) {
        fs::remove(bin.File("argv.txt"));
        RunPowerShell(session, u"exit", {});
        paths.push_back(Argv().at(9));
        EXPECT_EQ(bin.Read("env.txt").substr(0, paths.back().size() + 1), paths.back() + "\n");
        // Its object lived for the run only.
        EXPECT_EQ(FindAutomationObject(*RunIdOfPath(paths.back())), MostRecentAutomationObject());
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_EQ(FindAutomationObject(*RunIdOfPath(paths[0])), nullptr);
}

struct ProgramCase {
    const char* name;
    std::vector<std::string> installed;
    std::string started;  // empty: nothing starts
};

// Without either program nothing runs, and the server window says so once for the session, so a
// trigger on every line does not repeat it.
TEST_F(PowerShellRunnerTest, PowerShellIsPreferredOverPwshAndNeitherRunsNothing) {
    const ProgramCase cases[] = {
        {"both", {"pwsh", "powershell"}, "powershell"},
        {"pwsh only", {"pwsh"}, "pwsh"},
        {"neither", {}, ""},
        {"neither again", {}, ""},
    };
    const std::string notFound = "\x03" "04PowerShell scripts cannot run: neither powershell nor pwsh was found on PATH.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(bin.Path())) fs::remove(entry.path());
        for (const auto& name : c.installed) Install(name);
        RunPowerShell(session, u"exit", {u"/x"});
        EXPECT_EQ(Ran(), !c.started.empty());
        if (Ran()) {
            EXPECT_EQ(Argv().at(0), bin.File(c.started).string());
        }
        EXPECT_TRUE(TempFolderEmpty());
        EXPECT_EQ(ServerLines(), c.started.empty() ? std::vector<std::string>{notFound} : std::vector<std::string>{});
    }
}

// A temporary folder that cannot take the script: nothing runs, and the window says why, once.
TEST_F(PowerShellRunnerTest, AScriptFileThatCannotBeWrittenIsToldOnce) {
    Install("powershell");
    const test::ScopedEnv missing("TMPDIR", (temp.Path() / "missing").string());
    RunPowerShell(session, u"exit", {});
    RunPowerShell(session, u"exit", {});
    EXPECT_FALSE(Ran());
    const auto lines = ServerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not be written to a temporary file in " + (temp.Path() / "missing").string()),
              std::string::npos)
        << lines[0];
}

// What the child prints reaches the server window, its errors in red; a flood is bounded, with
// one line for what was left out.
TEST_F(PowerShellRunnerTest, TheChildsOutputAndErrorsAreShownWithinBounds) {
    Install("powershell", StandIn("echo 'out: grüße'\necho 'err: failed' >&2\nprintf 'no line end'\n"));
    RunPowerShell(session, u"exit", {});
    EXPECT_EQ(ServerLines(), (std::vector<std::string>{"out: grüße", "\x03" "04err: failed", "no line end"}));

    const auto before = ServerLines().size();
    Install("powershell", StandIn("seq 1 100000\n"));
    RunPowerShell(session, u"exit", {});
    const auto lines = ServerLines();
    // The burst at least, never more than a run's bound; how many past the burst depends on how
    // fast the lines came, which the bounds' own cases pin down.
    const std::size_t shown = lines.size() - before - 1;
    EXPECT_GE(shown, kOutputBurstLines);
    EXPECT_LE(shown, kMaxOutputLines);
    EXPECT_EQ(lines[before], "1");
    EXPECT_EQ(lines[before + kOutputBurstLines - 1], std::to_string(kOutputBurstLines));
    EXPECT_EQ(lines.back(), std::to_string(100000 - shown) + " more lines of the script's output were not shown.");
}

// The child runs in a process group of its own: a stop ends what it started as well.
TEST_F(PowerShellRunnerTest, StoppingAChildEndsWhatItStarted) {
    Install("powershell", StandIn("sleep 1000 &\necho $! > \"$here/grandchild.part\"\n"
                                  "mv \"$here/grandchild.part\" \"$here/grandchild.txt\"\nwait\n"));
    const auto closing = std::make_shared<engine::SERVER>();
    std::thread run([&] { RunPowerShell(closing, u"exit", {}); });
    const auto deadline = std::chrono::steady_clock::now() + 20s;  // a safety net, not a timing check
    while (!fs::exists(bin.File("grandchild.txt")) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(fs::exists(bin.File("grandchild.txt")));
    const pid_t grandchild = std::stoi(bin.Read("grandchild.txt"));
    InterruptScripts(closing->Handle());
    run.join();
    // Gone, or a zombie waiting for its new parent to reap it: it runs no more either way.
    const auto ended = [&] {
        std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
        std::string pid, name, state;
        return !(stat >> pid >> name >> state) || state == "Z";
    };
    while (!ended() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended());
}

struct LengthCase {
    const char* name;
    std::u16string argument;
    bool runs;
};

// The limit counts the command line as Windows would see it, with quotes escaped.
TEST_F(PowerShellRunnerTest, ACommandLinePastTheLimitIsRefusedInTheServerWindow) {
    Install("powershell");
    // 10000 quotes are well under 20000 characters, but a backslash before each makes 20000, and
    // the rest of the command line takes it over. 9000 plain characters stay within the limit.
    const LengthCase cases[] = {
        {"plain text past the limit", std::u16string(20000, u'a'), false},
        {"quotes past the limit once escaped", std::u16string(10000, u'"'), false},
        {"long but within the limit", std::u16string(9000, u'a'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(bin.File("argv.txt"));
        // The server window keeps its lines from case to case, so a refusal is measured as one
        // line more than before.
        const auto shownBefore = ServerLines().size();
        RunPowerShell(session, u"exit", {u"/long", c.argument});
        EXPECT_EQ(Ran(), c.runs);
        const auto lines = ServerLines();
        EXPECT_EQ(lines.size(), shownBefore + (c.runs ? 0 : 1));
        if (!c.runs) {
            EXPECT_NE(lines.back().find("20000"), std::string::npos) << lines.back();
        }
        EXPECT_TRUE(TempFolderEmpty());
    }
}

struct EndlessCase {
    const char* name;
    std::string rest;
};

// Closing a session stops a script that would never end, also one that ignores SIGTERM.
TEST_F(PowerShellRunnerTest, AChildThatNeverEndsIsStoppedByItsSessionsInterrupt) {
    // With exec, sleep takes the shell's place and receives SIGTERM itself. The second script
    // ignores that signal, so SIGTERM alone cannot end it.
    const EndlessCase cases[] = {
        {"ends on SIGTERM", "exec sleep 1000\n"},
        {"ignores SIGTERM", "trap '' TERM\nwhile :; do sleep 1; done\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must go before the thread starts, or the wait below would take the previous case's
        // record for a running child.
        fs::remove(bin.File("argv.txt"));
        Install("powershell", StandIn(c.rest));
        // A new session for each case, because an interrupt stays in force for its handle until
        // ResumeScripts and would stop the next run at its start.
        const auto closing = std::make_shared<engine::SERVER>();
        std::thread run([&] { RunPowerShell(closing, u"while ($true) {}", {}); });
        const auto deadline = std::chrono::steady_clock::now() + 20s;  // a safety net, not a timing check
        while (!Ran() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(Ran());
        // Sent only after the wait for the child's record, so that it meets a running process and
        // not one still being started.
        InterruptScripts(closing->Handle());
        // Returns only once RunPowerShell has returned, so the temporary folder can be checked
        // without a race.
        run.join();
        EXPECT_TRUE(TempFolderEmpty());
    }
}

}  // namespace
}  // namespace parlix::scripting
