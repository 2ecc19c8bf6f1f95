// The real program started as a process: command-line exits, the first start with an empty data
// folder, and termination signals that still save the settings.
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace parlix::app {
namespace {

const QString kProgram = QStringLiteral(PARLIX_PROGRAM);

struct ExitCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* stdoutHas;
    const char* stderrHas;
};

TEST(Program, CommandLineExits)
{
    const std::vector<ExitCase> cases = {
        {"version", {"--version"}, 0, "Parlix 0.", ""},
        {"help", {"--help"}, 0, "--data-dir", ""},
        {"unknown option", {"--frobnicate"}, 2, "", "frobnicate"},
        {"two links", {"irc://a", "irc://b"}, 2, "", "Only one link"},
    };
    for (const ExitCase& c : cases) {
        QProcess program;
        program.start(kProgram, c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000)) << c.name;
        EXPECT_EQ(program.exitCode(), c.exitCode) << c.name;
        EXPECT_TRUE(program.readAllStandardOutput().contains(c.stdoutHas)) << c.name;
        EXPECT_TRUE(program.readAllStandardError().contains(c.stderrHas)) << c.name;
    }
}

// Starts the program offscreen on a data folder and waits until its first save (the seeding)
// has written the settings file.
class RunningProgram {
public:
    explicit RunningProgram(const test::TempDir& folder) : m_file(folder.File("settings.xml"))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.start(kProgram, {QStringLiteral("--data-dir"), QString::fromStdString(folder.Path().string())});
    }
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool WaitForFirstSave()
    {
        return QTest::qWaitFor([this] { return std::filesystem::exists(m_file); }, 20000);
    }
    QProcess& Process() { return m_process; }

private:
    std::filesystem::path m_file;
    QProcess m_process;
};

TEST(Program, EachTerminationSignalEndsWithTheFinalSave)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        test::TempDir folder;
        RunningProgram program(folder);
        ASSERT_TRUE(program.WaitForFirstSave()) << signalNumber;
        const std::string seeded = folder.Read("settings.xml");
        EXPECT_NE(seeded.find("Name=\"Efnet\""), std::string::npos) << "an empty folder gets the default servers";
        EXPECT_EQ(seeded.find("Theme="), std::string::npos) << "the seeding save comes before the UI reads the theme";

        ::kill(static_cast<pid_t>(program.Process().processId()), signalNumber);
        ASSERT_TRUE(program.Process().waitForFinished(20000)) << signalNumber;
        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit) << signalNumber;
        EXPECT_EQ(program.Process().exitCode(), 0) << signalNumber;
        const std::string saved = folder.Read("settings.xml");
        EXPECT_NE(saved.find("Theme=\"\""), std::string::npos) << "the final save writes the keys read while running";
        EXPECT_NE(saved.find("Name=\"Efnet\""), std::string::npos) << signalNumber;
    }
}

// A script the user's own startup command runs on the UI thread (the link's "/join", which a
// script of that name takes over) and that never ends: the session still answers the server's
// PING, and a termination signal still ends the program the orderly way, with the final save.
TEST(Program, ASignalEndsTheProgramWhileATypedScriptRuns)
{
    test::TempDir folder;
    folder.Write("settings.xml",
                 "<e><Scripts><e Command=\"join\" Type=\"2\"><Content>for (;;) {}</Content></e></Scripts></e>");
    test::ScriptedIrcServer server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, {QStringLiteral("--data-dir"), QString::fromStdString(folder.Path().string()),
                             QStringLiteral("irc://127.0.0.1:%1/loop").arg(server.Port())});
    ASSERT_TRUE(server.Accept());
    const std::string nick = server.Welcome();
    ASSERT_FALSE(nick.empty());
    // The startup command runs once registration is over: the script starts after this.
    server.Send(":srv 376 " + nick + " :End of MOTD\r\n");
    QTest::qWait(500);
    server.Send("PING :still-there\r\n");
    EXPECT_EQ(server.WaitForLine("PONG"), "PONG :still-there");

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const std::string saved = folder.Read("settings.xml");
    EXPECT_NE(saved.find("Theme=\"\""), std::string::npos) << "the final save ran";
    EXPECT_NE(saved.find("Command=\"join\""), std::string::npos);
}

// A settings file cut short: the program starts, keeps the original beside it before its
// first save, tells the user (a message box, and standard error for a terminal), and ends
// with the orderly final save.
TEST(Program, BrokenSettingsFileIsKeptAndTold)
{
    test::TempDir folder;
    const std::string broken = "<e ls=\"20\"><Servers><s Name=\"Mine\" Address=\"mine.example\"/><s Name=\"Cut";
    folder.Write("settings.xml", broken);
    RunningProgram program(folder);
    QProcess& process = program.Process();
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::Running; }, 20000));
    std::filesystem::path copy;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
                if (entry.path().filename().string().starts_with("settings.xml.broken-")) copy = entry.path();
            }
            return !copy.empty();
        },
        20000));
    EXPECT_EQ(folder.Read(copy.filename().string()), broken);
    QByteArray told;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            told += process.readAllStandardError();
            return told.contains(copy.string().c_str());
        },
        20000))
        << told.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(folder.Read(copy.filename().string()), broken) << "the copy is never saved over";
    const std::string saved = folder.Read("settings.xml");
    EXPECT_NE(saved.find("Name=\"Mine\""), std::string::npos) << "what was read is kept";
    EXPECT_NE(saved.find("</e>"), std::string::npos);
}

// A folder in the settings file's place: the program starts instead of aborting, leaves the
// folder alone and tells once that saving fails.
TEST(Program, FolderInPlaceOfTheSettingsFileIsNoCrash)
{
    test::TempDir folder;
    std::filesystem::create_directory(folder.File("settings.xml"));
    RunningProgram program(folder);
    QProcess& process = program.Process();
    QByteArray told;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            told += process.readAllStandardError();
            return told.contains("settings.xml") || process.state() == QProcess::NotRunning;
        },
        20000))
        << told.toStdString();
    ASSERT_EQ(process.state(), QProcess::Running) << told.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    told += process.readAllStandardError();
    EXPECT_EQ(told.count("could not be saved"), 1) << told.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("settings.xml")));
}

// Without HOME, an account that has no home folder gets no settings folder at all (never one in
// a shared temporary folder): the program says why and ends. Needs root to run as such an account.
TEST(Program, NoHomeFolderRefusesToStart)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as an account without a home folder";
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=3999999"), QStringLiteral("--regid=3999999"),
                                              QStringLiteral("--clear-groups"), kProgram});
    if (!program.waitForStarted(5000)) {
        GTEST_SKIP() << "setpriv is not installed";
    }
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("no home folder"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / ".config" /
                                         "3fa58971-b89d-4ba3-be2f-0a2790dfc6b3" / "settings.xml"));
}

}  // namespace
}  // namespace parlix::app
