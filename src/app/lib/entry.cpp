// The program's start-up order: UI thread, data folder, settings, seeding, UI, event loop, save.
#include "app/lib/entry.h"

#include "app/lib/application.h"
#include "app/lib/command_line.h"
#include "app/lib/main_window.h"
#include "app/lib/stall_probe.h"
#include "app/lib/system_language.h"
#include "app/lib/termination_signals.h"
#include "scripting/script_interrupts.h"
#include "scripting/scripts_list.h"
#include "settings/chat_logs_setting.h"
#include "settings/data_folder.h"
#include "settings/default_servers.h"
#include "settings/settings_notice.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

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
// False when there is no folder that surely belongs to the user: no --data-dir and no home
// folder, or no home folder for the secret key.
bool PrepareDataFolder(const CommandLine& commandLine)
{
    const std::optional<std::filesystem::path> folder =
        commandLine.dataDir ? std::filesystem::path(QDir(*commandLine.dataDir).absolutePath().toStdString())
                            : settings::DefaultDataFolder();
    if (!folder || !settings::DefaultKeyFolder()) return false;
    settings::SetDataFolder(*folder);
    settings::SetLogsFolder(settings::ChosenLogsFolder(commandLine.dataDir ? *folder : std::filesystem::path()));
    // A folder that cannot be made shows as a failed save, which the user is told of.
    settings::CreateFolder(*folder);
    return true;
}

// Settings notices nobody could show (the last save runs after the windows are gone).
void PrintLeftNotices()
{
    for (const settings::SettingsNotice& notice : settings::TakeSettingsNotices()) {
        Print(stderr, QString::fromStdU16String(settings::NoticeText(notice)) + QStringLiteral("\n"));
    }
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
    // Past a file-size limit (ulimit -f) a write must fail, so a transfer or a save reports it and
    // keeps what it wrote, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    if (!PrepareDataFolder(commandLine)) {
        // Said in the desktop's language; there are no settings to choose another.
        settings::SetSystemLanguageSource(std::make_shared<QtSystemLanguage>());
        Print(stderr, QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::NoHomeFolder)) +
                          QStringLiteral("\n"));
        return 1;
    }
    settings::LoadSettings();
    settings::SeedDefaultServers();
    scripting::LoadScripts();

    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("parlix"));
    QApplication::setApplicationVersion(QStringLiteral(PARLIX_VERSION));
    // The installed desktop entry's name: desktops and portals match the windows to it.
    QApplication::setDesktopFileName(QStringLiteral("org.parlix.Parlix"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    {
        Application application;
        TerminationSignals termination;
        // A signal ends the program the same way as closing the window, so the save below runs.
        QObject::connect(&termination, &TerminationSignals::Requested, &qtApplication, [] {
            // Nobody is there to answer a question about unsaved edits or connected servers.
            MainWindow::CloseWithoutAsking();
            QApplication::closeAllWindows();
            QApplication::quit();
        });
        // A script still running (a PowerShell child the UI thread waits for, an endless trigger
        // script) must not keep the program from ending once its window is gone.
        QObject::connect(&qtApplication, &QGuiApplication::lastWindowClosed, [] { scripting::InterruptAllScripts(); });
        application.ConnectAtStart();
        if (commandLine.url) {
            application.OpenLink(*commandLine.url);
        }
        const auto stallProbe = StallProbe::FromEnvironment();
        QApplication::exec();
    }
    settings::SaveSettings();
    PrintLeftNotices();
    return 0;
}

}  // namespace parlix::app
