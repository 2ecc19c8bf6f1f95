// /Parlix on a private session bus, driven by gdbus as a script in another process would drive it.
#include "scripting/qt/dbus_automation.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/session/chat_page_model.h"
#include "scripting/automation_address.h"
#include "scripting/automation_object.h"
#include "scripting/powershell_runner.h"
#include "scripting/ui_wait.h"
#include "scripting/qt/qt_script_runners.h"
#include "scripting/scoped_env.h"
#include "scripting/script_fixture.h"
#include "support/temp_dir.h"

namespace parlix::scripting {
namespace {

struct Reply {
    int exitCode = -1;
    QString out;
    QString err;
};

// Registered by the test list to run under dbus-run-session, which sets this marker; elsewhere
// these cases are skipped so they never touch the desktop's own bus.
class DbusAutomationTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        if (!std::getenv("PARLIX_PRIVATE_BUS")) GTEST_SKIP() << "needs a private session bus";
        ASSERT_TRUE(StartAutomationBus());
        MakeAutomationObject(nullptr, {u"/cmd", u"bob"});
    }
    void TearDown() override { StopAutomationBus(); }

    // Runs gdbus and serves the bus while it waits for the answer.
    static Reply Gdbus(const QStringList& arguments)
    {
        QProcess process;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a safety net against a hang
        process.start(QStringLiteral("gdbus"), arguments);
        loop.exec();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(process.readAllStandardError())};
    }
    static Reply CallAt(const QString& path, const QString& method, const QStringList& arguments = {},
                        const QString& name = QStringLiteral("org.parlix.Parlix"))
    {
        return Gdbus(QStringList{"call", "--session", "--dest", name, "--object-path", path, "--method", method} +
                     arguments);
    }
    static Reply Call(const QString& method, const QStringList& arguments = {})
    {
        return CallAt(QStringLiteral("/Parlix"), method, arguments);
    }
    static Reply SetServerPtr(const QString& value, const QString& path = QStringLiteral("/Parlix"))
    {
        return CallAt(path, "org.freedesktop.DBus.Properties.Set", {"org.parlix.Automation", "ServerPtr", value});
    }
    static Reply Nick(const QString& path = QStringLiteral("/Parlix"))
    {
        return CallAt(path, "org.freedesktop.DBus.Properties.Get", {"org.parlix.Automation", "Nick"});
    }
    static QString PathOf(const AutomationObject& object) { return QString::fromStdString(RunObjectPath(object.Id())); }
};

TEST_F(DbusAutomationTest, ServerPtrBindsTheMostRecentObjectToALiveSession) {
    EXPECT_EQ(Nick().out, "(<'Parlix'>,)");
    EXPECT_EQ(Call("org.parlix.Automation.Run", {"/quote PING :nobody"}).err.contains("org.freedesktop.DBus.Error.Failed"),
              true);

    // As announced (uint64), and as a plain number, which gdbus sends as int32.
    for (const QString& bind : {QStringLiteral("<uint64 %1>"), QStringLiteral("<%1>")}) {
        const auto bound = SetServerPtr(bind.arg(session->Handle()));
        EXPECT_EQ(bound.exitCode, 0) << bound.err.toStdString();
    }
    EXPECT_EQ(Nick().out, "(<'me'>,)");

    for (const QString refused : {"<uint64 0>", "<uint64 18446744073709551615>", "<int32 -1>", "<'text'>"}) {
        const auto reply = SetServerPtr(refused);
        EXPECT_NE(reply.exitCode, 0) << refused.toStdString();
        EXPECT_TRUE(reply.err.contains("org.freedesktop.DBus.Error.InvalidArgs")) << reply.err.toStdString();
    }
    EXPECT_EQ(Nick().out, "(<'me'>,)");

    EXPECT_EQ(Call("org.parlix.Automation.Run", {"/quote PING :bus"}).exitCode, 0);
    EXPECT_EQ(Call("org.parlix.Automation.AddServerText", {"from the bus"}).exitCode, 0);
    EXPECT_EQ(Call("org.parlix.Automation.Arg", {"1"}).out, "('bob',)");
    EXPECT_EQ(Sent(), std::vector<std::string>{"PING :bus"});
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"from the bus"});
}

// Members and properties in any letter case, as the JavaScript object takes them.
TEST_F(DbusAutomationTest, MemberAndPropertyNamesIgnoreLetterCase) {
    ASSERT_EQ(SetServerPtr(QStringLiteral("<uint64 %1>").arg(session->Handle())).exitCode, 0);
    const struct {
        QString method;
        QStringList arguments;
        QString out;  // the answer, or the error name it must contain
    } cases[] = {
        {"org.parlix.Automation.arg", {"1"}, "('bob',)"},
        {"org.parlix.Automation.ARG", {"0"}, "('/cmd',)"},
        {"org.parlix.Automation.addservertext", {"folded"}, "()"},
        {"org.parlix.Automation.test", {}, "()"},
        {"org.freedesktop.DBus.Properties.Get", {"org.parlix.Automation", "nick"}, "(<'me'>,)"},
        {"org.freedesktop.DBus.Properties.get", {"org.parlix.Automation", "NICK"}, "(<'me'>,)"},
        {"org.freedesktop.DBus.Properties.Set", {"org.parlix.Automation", "serverptr", "<uint64 0>"},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"org.freedesktop.DBus.Properties.Set", {"org.parlix.Automation", "nick", "<'x'>"},
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"org.parlix.Automation.arg", {"x", "y"}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"org.parlix.Automation.args", {"1"}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {"org.freedesktop.DBus.Properties.Get", {"org.parlix.Automation", "nicks"},
         "org.freedesktop.DBus.Error.UnknownProperty"},
    };
    for (const auto& c : cases) {
        const auto reply = Call(c.method, c.arguments);
        const QString got = reply.exitCode == 0 ? reply.out : reply.err;
        EXPECT_TRUE(reply.exitCode == 0 ? got == c.out : got.contains(c.out))
            << c.method.toStdString() << " " << c.arguments.join(' ').toStdString() << ": " << got.toStdString();
    }
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"folded"});
}

TEST_F(DbusAutomationTest, IntrospectionShowsTheInterfaceAndItsPropertyAccess) {
    const auto reply = Gdbus({"introspect", "--session", "--dest", "org.parlix.Parlix", "--object-path", "/Parlix"});
    EXPECT_EQ(reply.exitCode, 0) << reply.err.toStdString();
    for (const char* expected : {"interface org.parlix.Automation {", "Arg(in  i n,", "AddServerText(in  s msg);",
                                 "writeonly t ServerPtr;", "readonly s Nick = 'Parlix';"}) {
        EXPECT_TRUE(reply.out.contains(expected)) << expected << "\n" << reply.out.toStdString();
    }
    EXPECT_TRUE(Call("org.freedesktop.DBus.Properties.Get", {"org.parlix.Automation", "ServerPtr"}).exitCode != 0);
}

// Two runs at once on two sessions, each driven through its own path: binding one (as a
// PowerShell child binds itself) leaves the other on its session, and /Parlix still serves the
// most recent run. A path of a run that has ended names nothing.
TEST_F(DbusAutomationTest, EachRunHasItsOwnObjectPath) {
    engine::ChatPageModel otherPage(dispatcher);
    const auto other = std::make_shared<engine::SERVER>();
    otherPage.SetSession(other);
    other->SetNick(u"you");
    engine::AddSession(other);
    auto powerShellRun = MakeAutomationObject(other, {u"/ps"});
    const auto javaScriptRun = MakeAutomationObject(session, {u"/js"});
    const QString powerShellPath = PathOf(*powerShellRun);

    EXPECT_EQ(SetServerPtr(QStringLiteral("<uint64 %1>").arg(other->Handle()), powerShellPath).exitCode, 0);
    EXPECT_EQ(CallAt(powerShellPath, "org.parlix.Automation.AddServerText", {"to the other session"}).exitCode, 0);
    EXPECT_EQ(javaScriptRun->Session(), session);
    EXPECT_EQ(Nick(PathOf(*javaScriptRun)).out, "(<'me'>,)");
    EXPECT_EQ(Nick(powerShellPath).out, "(<'you'>,)");
    EXPECT_EQ(CallAt(powerShellPath, "org.parlix.Automation.Arg", {"0"}).out, "('/ps',)");
    EXPECT_EQ(Call("org.parlix.Automation.Arg", {"0"}).out, "('/js',)");
    EXPECT_EQ(ServerLines(), std::vector<std::string>{});
    ASSERT_EQ(other->lines.Size(), 1u);
    EXPECT_EQ(other->lines.TextUtf8(0), "to the other session");

    // Rebinding the most recent run through /Parlix does not reach the other run either.
    EXPECT_EQ(SetServerPtr(QStringLiteral("<%1>").arg(other->Handle())).exitCode, 0);
    EXPECT_EQ(javaScriptRun->Session(), other);
    EXPECT_EQ(powerShellRun->Session(), other);
    ASSERT_TRUE(powerShellRun->SetServerPtr(session->Handle()));
    EXPECT_EQ(javaScriptRun->Session(), other);

    powerShellRun.reset();
    for (const QString& gone : {powerShellPath, QStringLiteral("/Parlix/run/0"), QStringLiteral("/Parlix/run/x")}) {
        const auto reply = Nick(gone);
        EXPECT_TRUE(reply.err.contains("org.freedesktop.DBus.Error.UnknownObject")) << reply.err.toStdString();
    }
    engine::RemoveSession(other.get());
}

// A second instance on the same bus: it owns only its own name, and its session handles are
// none of ours, so a script of one instance never drives the other's sessions.
TEST_F(DbusAutomationTest, ASecondInstanceOwnsItsOwnNameAndNoneOfOurHandles) {
    EXPECT_TRUE(OwnsSharedBusName());
    QProcess second;
    second.start(QStringLiteral(PARLIX_BUS_INSTANCE), {});
    ASSERT_TRUE(second.waitForStarted());
    QEventLoop loop;
    QObject::connect(&second, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a safety net against a hang
    while (!second.canReadLine() && second.state() == QProcess::Running) loop.exec();
    const QStringList started = QString::fromUtf8(second.readLine()).trimmed().split(' ');
    ASSERT_EQ(started.size(), 2) << second.readAllStandardError().toStdString();
    const QString secondHandle = started[0];
    EXPECT_EQ(started[1], "0");  // the shared name stays ours
    EXPECT_NE(secondHandle.toULongLong(), session->Handle());

    const QString secondName = QStringLiteral("org.parlix.Parlix.i%1").arg(second.processId());
    const QString ownName = QString::fromStdString(InstanceBusName());
    ASSERT_EQ(SetServerPtr(QStringLiteral("<%1>").arg(session->Handle())).exitCode, 0);
    EXPECT_EQ(CallAt("/Parlix", "org.freedesktop.DBus.Properties.Get", {"org.parlix.Automation", "Nick"}, secondName).out,
              "(<'second'>,)");
    EXPECT_EQ(CallAt("/Parlix", "org.freedesktop.DBus.Properties.Get", {"org.parlix.Automation", "Nick"}, ownName).out,
              "(<'me'>,)");
    EXPECT_EQ(Nick().out, "(<'me'>,)");  // the shared name is this instance
    // Each instance's handle is refused by the other.
    EXPECT_TRUE(SetServerPtr(QStringLiteral("<%1>").arg(secondHandle)).err.contains("InvalidArgs"));
    const auto crossed = CallAt("/Parlix", "org.freedesktop.DBus.Properties.Set",
                                {"org.parlix.Automation", "ServerPtr", QStringLiteral("<%1>").arg(session->Handle())},
                                secondName);
    EXPECT_TRUE(crossed.err.contains("InvalidArgs")) << crossed.err.toStdString();

    second.closeWriteChannel();
    EXPECT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
}

// A script run from typed input holds the UI thread until its child ends; meanwhile the child's
// calls are served: it binds itself to its session and writes to the server window, through the
// bus name and object path of its command line.
TEST_F(DbusAutomationTest, APowerShellChildCallsBackWhileTheUiThreadWaits) {
    test::TempDir bin;
    bin.Write("powershell",
              "#!/bin/sh\n"
              "PATH=/usr/bin:/bin\n"
              "name=${11} object=$9\n"
              "call() { gdbus call --session --dest \"$name\" --object-path \"$object\" --method \"$@\"; }\n"
              "call org.freedesktop.DBus.Properties.Set org.parlix.Automation ServerPtr \"<uint64 $7>\" >/dev/null\n"
              "call org.parlix.Automation.AddServerText \"child says $(call org.parlix.Automation.Arg 1)\" >/dev/null\n");
    std::filesystem::permissions(bin.File("powershell"), std::filesystem::perms::owner_all);
    const test::ScopedEnv path("PATH", bin.Path().string());
    InstallUiWaiter();
    RunPowerShell(session, u"Write-Host", {u"/greet", u"bob"});
    SetUiWaiter(nullptr);
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"child says ('bob',)"});
}

}  // namespace
}  // namespace parlix::scripting
