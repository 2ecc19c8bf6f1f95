// The real program started as a process: command-line exits, the first start with an empty data
// folder, and termination signals that still save the settings. Also the desktop entry.
#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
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

TEST(DesktopEntry, IsValidAndHandlesIrcLinks)
{
    const QString entry = QStringLiteral(PARLIX_SOURCE_ROOT "/share/parlix.desktop");
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    if (!validate.waitForStarted(5000)) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    ASSERT_TRUE(validate.waitForFinished(20000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("MimeType=x-scheme-handler/irc;x-scheme-handler/ircs;"));
    EXPECT_TRUE(text.contains("Exec=parlix %u")) << "the link is passed as one argument";
    EXPECT_TRUE(QFile::exists(QStringLiteral(PARLIX_SOURCE_ROOT "/share/icons/hicolor/scalable/apps/parlix.svg")));
}

}  // namespace
}  // namespace parlix::app
