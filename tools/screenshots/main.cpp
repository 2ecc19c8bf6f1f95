// Renders the main window with each page, light and dark, into PNG files in a given folder, in
// one language or in each of the nine.
#include "chat_page_shots.h"
#include "demo_irc_server.h"
#include "files_page_shots.h"

#include "app/lib/application.h"
#include "app/lib/main_window.h"
#include "app/lib/qt_ui_dispatcher.h"
#include "app/lib/window_table.h"
#include "engine/session/server.h"
#include "pages/chat/chat_page.h"
#include "pages/scripts/scripts_page.h"
#include "pages/search/search_dialog.h"
#include "pages/servers/servers_page.h"
#include "scripting/script_log.h"
#include "scripting/scripts_list.h"
#include "settings/default_servers.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using parlix::app::MainWindow;

// Keeps the event loop turning for the given time instead of sleeping. The demo server lives on
// this same thread, so both ends of its connection make progress only while events are processed.
void Settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        // The 20 ms limit bounds one round of events, so a steady stream of them cannot hold up
        // the check of the time for long.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool Save(QWidget& window, const QString& folder, const QString& name)
{
    // Gives layout, theme changes and queued updates time to take effect before the widget is
    // grabbed.
    Settle(150);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", path.toLocal8Bit().constData());
    return saved;
}

// The value is stored first because ApplyTheme is not given it as an argument.
void SetTheme(int value)
{
    parlix::settings::WriteRootInt(parlix::settings::keys::kTheme, value);
    parlix::app::ApplyTheme();
}

// The nine languages by their primary language numbers, and the folder names of "all".
struct ShotLanguage {
    int number;
    const char* code;
};
constexpr ShotLanguage kShotLanguages[] = {{1, "ar"}, {4, "zh"}, {7, "de"},  {8, "el"}, {9, "en"},
                                           {10, "es"}, {12, "fr"}, {25, "ru"}, {57, "hi"}};

// "7", "de" or "all" (nullopt: not one of them; 0: all).
std::optional<int> ParseLanguage(const char* text)
{
    if (std::strcmp(text, "all") == 0) return 0;
    for (const ShotLanguage& language : kShotLanguages) {
        if (std::strcmp(text, language.code) == 0 || std::to_string(language.number) == text) return language.number;
    }
    return std::nullopt;
}

// Each language runs in a process of its own: captions are read once, when a page is built.
int ShootEveryLanguage(const char* self, const QString& output)
{
    int failed = 0;
    for (const ShotLanguage& language : kShotLanguages) {
        const std::string folder = (output + QLatin1Char('/') + QLatin1String(language.code)).toStdString();
        const std::string number = std::to_string(language.number);
        const pid_t child = fork();
        if (child == 0) {
            execl(self, self, "--language", number.c_str(), folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "screenshots in %s failed\n", language.code);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int language = 9;
    int first = 1;
    if (argc >= 3 && std::strcmp(argv[1], "--language") == 0) {
        const std::optional<int> parsed = ParseLanguage(argv[2]);
        if (!parsed) {
            std::fprintf(stderr, "unknown language %s: a number, ar zh de el en es fr ru hi, or all\n", argv[2]);
            return 2;
        }
        language = *parsed;
        first = 3;
    }
    if (argc != first + 1) {
        std::fprintf(stderr, "usage: parlix_screenshots [--language N|CODE|all] OUTPUT_FOLDER\n"
                             "  all writes each language's pages into OUTPUT_FOLDER/<code>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString output = QDir(QString::fromLocal8Bit(argv[first])).absolutePath();
    QDir().mkpath(output);
    if (language == 0) return ShootEveryLanguage("/proc/self/exe", output);

    parlix::app::RecordUiThread();
    QTemporaryDir data;
    parlix::settings::SetDataFolder(data.path().toStdString());
    parlix::settings::SetKeyFolder((data.path() + QStringLiteral("/keys")).toStdString());
    parlix::settings::LoadSettings();
    parlix::settings::SeedDefaultServers();
    parlix::settings::WriteNickText(parlix::settings::keys::kNick, u"parlix_user");
    parlix::settings::WriteRootInt(parlix::settings::keys::kLanguage, language);
    // A highlight word besides the nick: the channel shows a line marked by each.
    parlix::settings::WriteRootText(parlix::settings::keys::kHighlightWords, u"release");
    // The side bar's notify list: two online, one offline, one the server does not watch.
    parlix::settings::WriteRootText(parlix::settings::keys::kNotifyList, u"ada, bob, frank, zoe");
    // An empty "Scripts" element: the three demo scripts.
    parlix::scripting::LoadScripts();

    QApplication qtApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    parlix::tools::DemoIrcServer server;
    parlix::app::Application application;
    MainWindow& window = application.Window();
    window.showNormal();
    window.resize(1180, 740);

    auto session = std::make_shared<parlix::engine::SERVER>();
    session->displayName = u"Demo network";
    session->host = u"127.0.0.1";
    session->port = server.Port();
    parlix::pages::ChatPage* chat = window.OpenSession(session);
    // Wait for the demo conversation: registered, in the channel, the last message drawn.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && !parlix::tools::ChatDemoComplete(*session)) {
        Settle(50);
    }

    QTemporaryDir received;
    const parlix::tools::FilesDemo files(received.path().toStdString());
    waited.restart();
    while (waited.elapsed() < 10000 && !files.Settled()) {
        Settle(50);
    }

    bool allSaved = true;
    for (const auto& [theme, suffix] : {std::pair{1, "light"}, std::pair{2, "dark"}}) {
        SetTheme(theme);
        const QString tail = QString::fromLatin1(suffix);
        window.ShowServers();
        allSaved &= Save(window, output, QStringLiteral("servers-") + tail);
        window.ServersPage()->List()->setCurrentRow(0);
        allSaved &= Save(window, output, QStringLiteral("servers-selected-") + tail);
        // An edit left unsaved: going to another page asks first; the shot cancels the question.
        window.ServersPage()->NameBox()->setText(QStringLiteral("Efnet (edited)"));
        emit window.ServersPage()->NameBox()->textEdited(window.ServersPage()->NameBox()->text());
        QTimer::singleShot(300, [&] {
            if (QWidget* question = QApplication::activeModalWidget()) {
                allSaved &= Save(*question, output, QStringLiteral("servers-unsaved-question-") + tail);
                question->close();
            }
        });
        window.ShowSettings();
        window.ServersPage()->NameBox()->setText(QStringLiteral("Efnet"));  // no edit left
        emit window.ServersPage()->NameBox()->textEdited(window.ServersPage()->NameBox()->text());

        // Logging in with the computer's certificate shows its fingerprint and the Copy button.
        window.ServersPage()->SaslExternalSwitch()->setChecked(true);
        allSaved &= Save(window, output, QStringLiteral("servers-certificate-") + tail);
        window.ServersPage()->SaslExternalSwitch()->setChecked(false);
        window.ShowSettings();
        allSaved &= Save(window, output, QStringLiteral("settings-") + tail);
        // What a trigger script showed and the error of another, as the log under the list has them.
        if (parlix::scripting::ScriptLogEntries().empty()) {
            parlix::scripting::AddToScriptLog(false, u"irc.example.net");
            parlix::scripting::AddToScriptLog(true, u"Script error: ReferenceError: nick is not defined - (3:0)");
        }
        parlix::pages::ScriptsPage* scripts = window.ShowScripts();
        scripts->ShowLog();
        allSaved &= Save(window, output, QStringLiteral("scripts-") + tail);
        scripts->List()->setCurrentRow(2);
        // A second trigger that does not compile shows its note under the box.
        scripts->MasksBox()->setText(QStringLiteral("(^:(.+) 003 (.*)$)|:(\\S+) PRIVMSG (#[^ ]+ :(.*)$"));
        emit scripts->MasksBox()->textEdited(scripts->MasksBox()->text());
        allSaved &= Save(window, output, QStringLiteral("scripts-invalid-trigger-") + tail);
        scripts->MasksBox()->setText(QStringLiteral("(^:(.+) 003 (.*)$)"));
        emit scripts->MasksBox()->textEdited(scripts->MasksBox()->text());
        // A sample line tried against the trigger, with the arguments its run would get.
        scripts->TestLineBox()->setText(QStringLiteral(":irc.example.net 003 me :This server was created today"));
        allSaved &= Save(window, output, QStringLiteral("scripts-test-line-") + tail);
        scripts->TestLineBox()->clear();
        window.ShowFiles();
        allSaved &= Save(window, output, QStringLiteral("files-") + tail);
        window.ContentFrame()->setCurrentWidget(chat);
        window.Navigate(parlix::app::SessionTag(session->Handle()));
        const auto saveWindow = [&](const QString& name) { return Save(window, output, name); };
        allSaved &= parlix::tools::SaveChatPageShots(*chat, tail, saveWindow);
        allSaved &= parlix::tools::SaveFindBarShot(*chat, tail, saveWindow);
        const auto saveWidget = [&](QWidget& widget, const QString& name) { return Save(widget, output, name); };
        allSaved &= parlix::tools::SaveEventsShot(*chat, tail, saveWindow);
        allSaved &= parlix::tools::SaveChatbotShots(*chat, tail, saveWindow, saveWidget);
        allSaved &= parlix::tools::SaveInputShots(*chat, tail, saveWindow, saveWidget);
        allSaved &= parlix::tools::SaveChannelListShot(*chat, tail, saveWidget);
        allSaved &= parlix::tools::SaveBouncerNetworksShot(*chat, tail, saveWidget);
        // The search over every window, with the hits of the demo conversation.
        parlix::pages::SearchDialog* search = window.OpenSearch();
        search->Field()->setText(QStringLiteral("the"));
        search->Search();
        allSaved &= Save(*search, output, QStringLiteral("search-") + tail);
        search->hide();
    }
    return allSaved ? 0 : 1;
}
