// The program's start-up order: UI thread, data folder, settings, seeding, UI, event loop, save.
#include "app/lib/entry.h"

#include "app/lib/application.h"
#include "app/lib/command_line.h"
#include "app/lib/main_window.h"
#include "app/lib/termination_signals.h"
#include "settings/default_servers.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <cstdio>
#include <filesystem>

namespace parlix::app {

namespace {

QStringList Arguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The settings folder: --data-dir (made absolute) or the default; created with its parents.
void PrepareDataFolder(const CommandLine& commandLine)
{
    const std::filesystem::path folder =
        commandLine.dataDir ? std::filesystem::path(QDir(*commandLine.dataDir).absolutePath().toStdString())
                            : settings::DefaultDataFolder();
    settings::SetDataFolder(folder);
    // A folder that cannot be made is not reported: loading finds no file, saves fail quietly.
    settings::CreateFolder(folder);
}

}  // namespace

int RunParlix(int argc, char** argv)
{
    RecordUiThread();
    const CommandLine commandLine = ParseCommandLine(Arguments(argc, argv));
    if (!commandLine.error.isEmpty()) {
        Print(stderr, commandLine.error + QStringLiteral("\n\n") + commandLine.helpText);
        return 2;
    }
    if (commandLine.showHelp) {
        Print(stdout, commandLine.helpText);
        return 0;
    }
    if (commandLine.showVersion) {
        Print(stdout, QStringLiteral("Parlix %1\n").arg(QStringLiteral(PARLIX_VERSION)));
        return 0;
    }
    if (!commandLine.warning.isEmpty()) {
        Print(stderr, commandLine.warning + QStringLiteral("\n"));
    }
    // From here on a termination signal waits for the event loop, which ends the orderly way.
    TerminationSignals::Install();

    PrepareDataFolder(commandLine);
    settings::LoadSettings();
    settings::SeedDefaultServers();
    // The scripts list is read and its demo scripts added here once the scripting module exists.

    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("parlix"));
    QApplication::setApplicationVersion(QStringLiteral(PARLIX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("parlix"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    {
        Application application;
        TerminationSignals termination;
        // A signal ends the program the same way as closing the window, so the save below runs.
        QObject::connect(&termination, &TerminationSignals::Requested, &qtApplication, [] {
            QApplication::closeAllWindows();
            QApplication::quit();
        });
        if (commandLine.url) {
            application.OpenLink(*commandLine.url);
        }
        QApplication::exec();
    }
    settings::SaveSettings();
    return 0;
}

}  // namespace parlix::app
