// User scripts against a real ngircd: triggers of each kind answer another client, and what a
// trigger shows lands after the lines received before it.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_environment.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "scripting/qt/dbus_automation.h"
#include "scripting/qt/qt_script_runners.h"
#include "scripting/scoped_env.h"
#include "scripting/script_runners.h"
#include "scripting/script_session_hooks.h"
#include "scripting/trigger_check.h"
#include "scripting/scripts_list.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/raw_irc_client.h"
#include "support/recording_chat_view.h"
#include "support/temp_dir.h"

namespace parlix::scripting {
namespace {

class ScriptNgircdTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ircd.Running()) << ircd.Log();
        SetScriptRunners(MakeQtScriptRunners());
        session->host = u"127.0.0.1";
        session->port = ircd.Port();
        page = std::make_unique<engine::ChatPageModel>(dispatcher, &hooks);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"bot", u"bot", u"Script Bot"}; });
    }
    void TearDown() override
    {
        page.reset();
        SetScriptRunners(nullptr);
        Scripts().Replace({});
    }

    bool DrainUntil(const std::function<bool()>& done) { return dispatcher.DrainUntil(done); }
    // The server window's lines, UTF-8.
    std::vector<std::string> ServerLines() const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < session->lines.Size(); ++i) lines.emplace_back(session->lines.TextUtf8(i));
        return lines;
    }
    std::size_t IndexOf(const std::string& text) const
    {
        const auto lines = ServerLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(text) != std::string::npos) return i;
        }
        return lines.size();
    }
    // Waits for a line at the other client while this thread goes on playing the UI thread.
    std::string WaitFor(test::RawIrcClient& client, const std::string& text)
    {
        return client.WaitFor(text, [&] {
            QCoreApplication::processEvents();  // the session bus, when a test serves it
            dispatcher.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }

    // Connects us and registers alice; both end up in #scripts.
    void MeetInChannel(test::RawIrcClient& alice)
    {
        page->Connect();
        ASSERT_TRUE(DrainUntil([&] { return session->registration == 2; }));
        engine::SendProtocolLine(*session, std::string_view("JOIN #scripts"));
        ASSERT_TRUE(DrainUntil([&] { return session->FindChannel(u"#scripts") != nullptr; }));
        alice.Send("NICK alice");
        alice.Send("USER alice 0 * :Alice");
        ASSERT_FALSE(WaitFor(alice, " 001 alice ").empty());
        alice.Send("JOIN #scripts");
        ASSERT_FALSE(WaitFor(alice, " 366 alice #scripts ").empty());
    }

    test::NgircdServer ircd;
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    ScriptSessionHooks hooks;
    std::shared_ptr<engine::SERVER> session = std::make_shared<engine::SERVER>();
    std::unique_ptr<engine::ChatPageModel> page;
};

// The demo trigger on 003 shows its two arguments after the welcome lines 001 and 002 and
// before 003 itself.
TEST_F(ScriptNgircdTest, DemoTriggerOutputFollowsTheLinesBeforeIt)
{
    LoadScripts();
    page->Connect();
    const std::string serverName = test::NgircdServer::kName;
    const std::string createdLine = ":" + serverName + " 003 bot :";
    ASSERT_TRUE(DrainUntil([&] { return session->registration == 2 && IndexOf(createdLine) + 2 < ServerLines().size(); }));
    const auto lines = ServerLines();
    const std::size_t scriptOutput = IndexOf(createdLine);
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    // 001 and 002 first, then the script's two lines (the whole line, the server's name), then 003.
    EXPECT_LT(IndexOf("Welcome"), scriptOutput) << all;
    EXPECT_LT(IndexOf(" host is "), scriptOutput) << all;
    EXPECT_EQ(lines[scriptOutput + 1], serverName) << all;
    const std::string created = lines[scriptOutput].substr(createdLine.size());
    EXPECT_NE(lines[scriptOutput + 2].find(created), std::string::npos) << all;
}

// We change our nick and another client speaks right after it: the trigger on its line reads
// Parlix.Nick on the session thread before this thread (the UI) took the NICK line, and still
// sees the new nick, because the read waits for the lines handed over before the trigger.
TEST_F(ScriptNgircdTest, NickInATriggerSeesARenameHandedOverBeforeIt)
{
    Scripts().Replace({MakeScript(u"SeeNick", kJavaScript, u"Parlix.AddServerText('nick now: ' + Parlix.Nick);",
                                  {u":alice!\\S+ PRIVMSG #scripts :after-rename"})});
    test::RawIrcClient alice(ircd.Port());
    ASSERT_NO_FATAL_FAILURE(MeetInChannel(alice));
    engine::SendProtocolLine(*session, std::string_view("NICK renamed"));
    // Not a line is taken on this thread until the trigger waits for it.
    ASSERT_FALSE(alice.WaitFor(" NICK :renamed", [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }).empty());
    alice.Send("PRIVMSG #scripts :after-rename");
    // Let the line arrive and the trigger's script start (its engine takes a moment) before this
    // thread takes the NICK line; a read that did not wait for it would see "bot".
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(DrainUntil([&] { return IndexOf("nick now: ") < ServerLines().size(); }));
    EXPECT_EQ(ServerLines()[IndexOf("nick now: ")], "nick now: renamed");
}

// A command list and a JavaScript trigger (through Parlix.Run) each answer a line of another client.
TEST_F(ScriptNgircdTest, TriggersOfEachKindAnswerAnotherClient)
{
    Scripts().Replace({
        MakeScript(u"PongCmd", kAutomatic, u"/msg #scripts pong from the list\r\n",
                   {u":alice!\\S+ PRIVMSG #scripts :ping-cmd"}),
        MakeScript(u"PongJs", kJavaScript,
                   u"var who = Parlix.Arg(1);\nParlix.run('/msg ' + Parlix.arg(2) + ' pong ' + who + ' ' + Parlix.Arg(3));",
                   {u":(alice)!\\S+ PRIVMSG (#scripts) :ping-js (.*)"}),
    });
    test::RawIrcClient alice(ircd.Port());
    ASSERT_NO_FATAL_FAILURE(MeetInChannel(alice));

    alice.Send("PRIVMSG #scripts :ping-cmd");
    EXPECT_NE(WaitFor(alice, "PRIVMSG #scripts :pong from the list"), "");
    alice.Send("PRIVMSG #scripts :ping-js h\xC3\xA9llo");
    EXPECT_NE(WaitFor(alice, "PRIVMSG #scripts :pong alice h\xC3\xA9llo"), "");
}

// A trigger's script that never ends holds its session thread; closing the session stops it, so
// closing (which joins that thread) returns.
TEST_F(ScriptNgircdTest, ClosingTheSessionStopsAnEndlessTriggerScript)
{
    Scripts().Replace({MakeScript(u"Forever", kJavaScript, u"for (;;) {}", {u":\\S+ 003 .*"})});
    page->Connect();
    ASSERT_TRUE(DrainUntil([&] { return session->registration == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the 003 line start the loop
    page->CloseSession();
    EXPECT_FALSE(page->HasSessionThread());
}

// Run under dbus-run-session (see the test list), like the other cases that need the bus.
class DbusScriptNgircdTest : public ScriptNgircdTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("PARLIX_PRIVATE_BUS")) GTEST_SKIP() << "needs a private session bus";
        ScriptNgircdTest::SetUp();
        ASSERT_TRUE(StartAutomationBus());
    }
    void TearDown() override
    {
        StopAutomationBus();
        ScriptNgircdTest::TearDown();
    }
};

// A PowerShell trigger: the child gets its session's handle and the captures on its command
// line, and its run's object and our bus name in its environment; it binds itself to the session
// over the bus and answers the other client through Run.
TEST_F(DbusScriptNgircdTest, APowerShellTriggerAnswersThroughTheBus)
{
    test::TempDir bin;
    bin.Write("powershell",
              "#!/bin/sh\n"
              "PATH=/usr/bin:/bin\n"
              "call() { gdbus call --session --dest \"$PARLIX_BUS_NAME\" --object-path \"$PARLIX_OBJECT_PATH\" --method \"$@\"; }\n"
              "call org.freedesktop.DBus.Properties.Set org.parlix.Automation ServerPtr \"<uint64 $7>\" >/dev/null\n"
              "call org.parlix.Automation.Run \"/msg #scripts pong-ps ${14}\" >/dev/null\n");
    std::filesystem::permissions(bin.File("powershell"), std::filesystem::perms::owner_all);
    const test::ScopedEnv path("PATH", bin.Path().string());
    Scripts().Replace({MakeScript(u"PongPs", kPowerShell, u"Write-Host pong", {u":alice!\\S+ PRIVMSG #scripts :ping-ps (.*)"})});
    test::RawIrcClient alice(ircd.Port());
    ASSERT_NO_FATAL_FAILURE(MeetInChannel(alice));
    alice.Send("PRIVMSG #scripts :ping-ps now");
    EXPECT_NE(WaitFor(alice, "PRIVMSG #scripts :pong-ps now"), "");
}

// Runs scripts as the program does, but records where the JavaScript "named();" ran.
class RecordingQtRunners : public ScriptRunners {
public:
    void RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        if (content == u"named();") {
            namedThread = std::this_thread::get_id();
            named = true;
            return;
        }
        m_runners->RunJavaScript(session, content, arguments);
    }
    void RunPowerShell(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                       const ScriptArguments& arguments) override
    {
        m_runners->RunPowerShell(session, content, arguments);
    }

    std::atomic<bool> named{false};
    std::thread::id namedThread;  // written before named is set

private:
    std::shared_ptr<ScriptRunners> m_runners = MakeQtScriptRunners();
};

// A PowerShell trigger that runs a script by name over the bus: the script runs on the trigger's
// session thread, which waits for the child, not on the UI thread that serves the bus (the call
// returns before it ran, as a call from another process cannot wait for that thread).
TEST_F(DbusScriptNgircdTest, AScriptAPowerShellTriggerNamesRunsOnItsSessionThread)
{
    test::TempDir bin;
    bin.Write("powershell",
              "#!/bin/sh\n"
              "PATH=/usr/bin:/bin\n"
              "call() { gdbus call --session --dest \"$PARLIX_BUS_NAME\" --object-path \"$PARLIX_OBJECT_PATH\" --method \"$@\"; }\n"
              "call org.freedesktop.DBus.Properties.Set org.parlix.Automation ServerPtr \"<uint64 $7>\" >/dev/null\n"
              "call org.parlix.Automation.Run \"/named\" >/dev/null\n"
              "call org.parlix.Automation.Run \"/msg #scripts after-named\" >/dev/null\n");
    std::filesystem::permissions(bin.File("powershell"), std::filesystem::perms::owner_all);
    const test::ScopedEnv path("PATH", bin.Path().string());
    const auto runners = std::make_shared<RecordingQtRunners>();
    SetScriptRunners(runners);
    commands::SetScriptCommands(MakeScriptCommands());
    Scripts().Replace({MakeScript(u"PongPs", kPowerShell, u"Write-Host pong", {u":alice!\\S+ PRIVMSG #scripts :ping-ps"}),
                       MakeScript(u"named", kJavaScript, u"named();")});
    test::RawIrcClient alice(ircd.Port());
    ASSERT_NO_FATAL_FAILURE(MeetInChannel(alice));
    alice.Send("PRIVMSG #scripts :ping-ps");
    EXPECT_NE(WaitFor(alice, "PRIVMSG #scripts :after-named"), "");
    // The child's calls do not wait for the session thread: it runs the script at its next look.
    EXPECT_TRUE(DrainUntil([&] { return runners->named.load(); }));
    commands::SetScriptCommands(nullptr);
    ASSERT_TRUE(runners->named);
    EXPECT_NE(runners->namedThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace parlix::scripting
