// Sets up the shared services, the theme and the main window; opens start-up links.
#include "app/lib/application.h"
#include "app/lib/tray_icon.h"

#include "pages/servers/model/session_for_record.h"

#include "app/lib/app_palette.h"
#include "app/lib/first_nick_dialog.h"
#include "app/lib/main_window.h"
#include "app/lib/system_language.h"
#include "app/lib/ui_locale.h"
#include "app/lib/system_theme.h"
#include "app/lib/window_table.h"
#include "commands/command_environment.h"
#include "dcc/files_list.h"
#include "dcc/transfers.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "logs/chat_logs.h"
#include "render/qt/time_text.h"
#include "scripting/ui_wait.h"
#include "scripting/qt/dbus_automation.h"
#include "scripting/qt/qt_script_runners.h"
#include "scripting/script_interrupts.h"
#include "scripting/script_runners.h"
#include "scripting/trigger_check.h"
#include "settings/date_time_text.h"
#include "settings/proxy_setting.h"
#include "settings/settings_notice.h"
#include "settings/theme.h"
#include "settings/time_column.h"
#include "settings/ui_strings.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace parlix::app {

QIcon ParlixIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/parlix-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

Application::Application(bool firstStart)
{
    settings::SetSystemLanguageSource(std::make_shared<QtSystemLanguage>());
    m_themeSource = std::make_shared<PortalThemeSource>(QDBusConnection::sessionBus());
    settings::SetSystemThemeSource(m_themeSource);
    // A desktop that switches between light and dark is followed while `Theme` says so.
    QObject::connect(m_themeSource.get(), &PortalThemeSource::SystemThemeChanged, [] { ApplyTheme(); });
    // Arabic reads from right to left; the whole interface follows.
    QApplication::setLayoutDirection(settings::CurrentLanguage() == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    // Qt's own texts and the clock and digits follow the language too.
    InstallQtTranslations(UiLocale(settings::CurrentLanguage()));
    // Dates in chat lines (a topic's, a sign-on's) read like the time column, in the locale's form.
    settings::SetDateTimeWriter([](std::int64_t seconds) {
        return render_qt::FormatDateAndTime(seconds * 1000, settings::ReadTimeColumn().format).toStdU16String();
    });
    ApplyApplicationPalette(settings::EffectiveThemeIsDark());
    QApplication::setWindowIcon(ParlixIcon());
    commands::SetDesktopServices(&m_services);
    commands::SetScriptCommands(scripting::MakeScriptCommands());
    scripting::SetScriptRunners(scripting::MakeQtScriptRunners());
    scripting::InstallUiWaiter();
    // Scripts in other processes reach the program here; without a session bus it works on without.
    scripting::StartAutomationBus();
    // Mentions and private messages in windows out of sight pop up on the desktop.
    m_notifications = std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus());
    m_hooks.SetNotifications(m_notifications.get());
    // Every change of the files list (a new offer, a cancelled one) shows on the windows' badges.
    // A burst of offers is one refresh once the burst was handled, not one per offer. The flag
    // is shared with the posted task, which may run after this object is gone.
    dcc::SetListChanged([this, queued = std::make_shared<std::atomic<bool>>(false)] {
        if (!queued->exchange(true)) {
            m_dispatcher.Post([queued] {
                *queued = false;
                RefreshAllWindows();
            });
        }
    });
    // Chat logs start before the first session shows a line.
    logs::StartChatLogs(m_dispatcher);
    m_window = std::make_unique<MainWindow>(WindowServices{m_dispatcher, m_services, &m_hooks});
    // Dialogs belong to the main window.
    m_services.SetOwner(m_window.get());
    m_window->SetTrayWindow(true);
    m_tray = std::make_unique<TrayIcon>(*m_window, [this] {
        if (m_window->Quit()) QCoreApplication::quit();
    });
    // Notices of the start (a broken file kept aside, a failed first save) are shown once the
    // window is up; later ones as they come, from whichever thread saved.
    settings::SetSettingsNoticeHandler([this] { m_dispatcher.Post([this] { ShowSettingsNotices(); }); });
    QTimer::singleShot(0, m_window.get(), [this] { ShowSettingsNotices(); });
    if (firstStart) QTimer::singleShot(0, m_window.get(), [this] { AskFirstNick(m_window.get()); });
}

void Application::ShowSettingsNotices()
{
    for (const settings::SettingsNotice& notice : settings::TakeSettingsNotices()) {
        const std::u16string text = settings::NoticeText(notice);
        std::fputs((QString::fromStdU16String(text) + QStringLiteral("\n")).toLocal8Bit().constData(), stderr);
        m_services.ShowMessage(settings::txt(1), text);
    }
}

Application::~Application()
{
    settings::SetSettingsNoticeHandler(nullptr);
    // Scripts still running (a trigger's endless loop, a PowerShell child) stop, so the chat pages
    // can join their session threads as they go.
    scripting::InterruptAllScripts();
    m_tray.reset();
    m_window.reset();
    // Every session is closed now: the logs get their last lines and their files are closed.
    logs::StopChatLogs();
    // Transfers still running end now: their connections are shut down and their workers joined
    // while the services they report to are still there.
    dcc::SetListChanged(nullptr);
    dcc::StopAllTransfers();
    scripting::StopAutomationBus();
    scripting::SetUiWaiter(nullptr);
    scripting::SetScriptRunners(nullptr);
    commands::SetScriptCommands(nullptr);
    commands::SetDesktopServices(nullptr);
    settings::SetSystemThemeSource(nullptr);
}

std::shared_ptr<engine::SERVER> SessionForLink(const IrcUrl& url)
{
    auto session = std::make_shared<engine::SERVER>();
    const std::u16string host = engine::ToUtf16(url.host);
    session->displayName = host;
    session->addresses = host;
    session->host = host;
    session->port = url.port;
    session->useTls = url.tls;
    session->startupCommands = engine::ToUtf16(JoinCommandFor(url));
    session->proxy = engine::ProxyFromSetting(settings::ReadGlobalProxy());
    return session;
}

void Application::OpenLink(const IrcUrl& url)
{
    m_window->OpenSession(SessionForLink(url));
}

void Application::ConnectAtStart()
{
    for (auto& session : pages::SessionsToStart()) m_window->OpenSession(std::move(session));
}

}  // namespace parlix::app
