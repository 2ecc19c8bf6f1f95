// The program's start-up order: UI thread, data folder, settings, seeding, UI, event loop, save.
#include "app/lib/entry.h"

#include "app/lib/application.h"
#include "app/lib/command_line.h"
#include "app/lib/main_window.h"
#include "app/lib/orderly_exit.h"
#include "app/lib/stall_probe.h"
#include "app/lib/system_language.h"
#include "app/lib/termination_signals.h"
#include "scripting/script_interrupts.h"
#include "scripting/scripts_list.h"
#include "scripting/ui_wait.h"
#include "settings/chat_logs_setting.h"
#include "settings/data_folder.h"
#include "settings/default_servers.h"
#include "settings/keyring_secrets.h"
#include "settings/qt/qt_secret_vault.h"
#include "settings/settings_notice.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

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

// UI thread: closes every window and leaves the loop, once no script holds the UI thread's stack
// (a typed script the UI thread waits for); a script's own message box is dismissed meanwhile,
// since the script would wait for it for ever.
void QuitWhenFree(OrderlyExit& exit)
{
    if (scripting::UiThreadWaiting()) {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
        QTimer::singleShot(20, qApp, [&exit] { QuitWhenFree(exit); });
        return;
    }
    exit.QuitBegan();
    // Nobody is there to answer a question about unsaved edits or connected servers.
    MainWindow::CloseWithoutAsking();
    QApplication::closeAllWindows();
    QApplication::quit();
}

// The ending a signal asks for: the default action of that signal, now.
[[noreturn]] void EndAsSignalled(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    _exit(128 + signalNumber);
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
    // From here on a termination signal waits in its pipe until the program can hear it.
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
    // Known before the load: the first start asks for a nick once the window is up.
    const bool firstStart = !std::filesystem::exists(settings::SettingsFilePath());
    settings::LoadSettings();
    settings::SeedDefaultServers();
    scripting::LoadScripts();

    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("parlix"));
    QApplication::setApplicationVersion(QStringLiteral(PARLIX_VERSION));
    // The installed desktop entry's name: desktops and portals match the windows to it.
    QApplication::setDesktopFileName(QStringLiteral("org.parlix.Parlix"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The desktop keyring serves the secrets from here until the last save; what the file refers
    // to is read now, before any window asks for it.
    settings::SetSecretVault(std::make_shared<settings_qt::QtSecretVault>());
    settings::FetchKeyringSecrets();
    // A signal ends the program the same way as closing the window, so the save below runs. It
    // is heard on a thread of its own, which stops running scripts first: a script that holds
    // the UI thread can then no longer keep the program from ending.
    OrderlyExit ending({
        [] { scripting::InterruptAllScripts(); },
        [&ending] { QMetaObject::invokeMethod(qApp, [&ending] { QuitWhenFree(ending); }, Qt::QueuedConnection); },
        [] { settings::SaveSettings(); },
        EndAsSignalled,
    });
    TerminationSignals termination([&ending](int signalNumber) { ending.Heard(signalNumber); });
    {
        Application application(firstStart);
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
    settings::SetSecretVault(nullptr);
    ending.Finished();
    PrintLeftNotices();
    return 0;
}

}  // namespace parlix::app
