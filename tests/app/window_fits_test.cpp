// The main window fits small screens in every language: its least size, with the servers page,
// the settings page and a chat page built, fits a 1280x800 screen, and a 1920x1080 one at 200%
// scaling (960x540 in the logical pixels layouts are measured in).
#include "app/lib/application.h"
#include "app/lib/main_window.h"
#include "app/lib/window_table.h"
#include "engine/session/server.h"
#include "pages/chat/chat_page.h"
#include "pages/chat/chat_toolbar.h"
#include "settings/data_folder.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace parlix::app {
namespace {

TEST(WindowFitsTest, TheLeastWindowFitsSmallAndScaledScreensInEveryLanguage)
{
    struct Screen {
        const char* name;
        QSize logical;
    };
    const Screen screens[] = {{"1280x800", {1280, 800}}, {"1920x1080 at 200%", {960, 540}}};
    test::ScriptedIrcServer server;
    for (const settings::UiLanguage& language : settings::UiLanguages()) {
        SCOPED_TRACE(language.number);
        RecordUiThread();
        test::TempDir folder;
        settings::SetDataFolder(folder.Path());
        settings::SetKeyFolder(folder.Path() / "keys");
        folder.Write(settings::kSettingsFileName, "<e lang=\"" + std::to_string(language.number) + "\"/>");
        settings::LoadSettings();
        settings::ResetLanguageCache();
        auto application = std::make_unique<Application>();
        MainWindow& window = application->Window();
        auto session = std::make_shared<engine::SERVER>();
        session->displayName = u"Loopback";
        session->host = u"127.0.0.1";
        session->port = server.Port();
        pages::ChatPage* chat = window.OpenSession(session);
        window.ShowSettings();
        window.ContentFrame()->setCurrentWidget(chat);
        window.resize(900, 500);
        QApplication::processEvents();

        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        for (const Screen& screen : screens) {
            EXPECT_LE(least.width(), screen.logical.width()) << screen.name;
            EXPECT_LE(least.height(), screen.logical.height()) << screen.name;
        }
        // At that width the toolbar keeps its buttons reachable through "»".
        window.resize(least.width(), least.height());
        QApplication::processEvents();
        pages::ChatToolbar* bar = chat->ServerToolbar();
        EXPECT_LE(bar->geometry().right(), chat->width()) << "the toolbar stays inside the page";
        if (bar->MoreButton()->isVisible()) {
            EXPECT_LE(bar->MoreButton()->geometry().right(), bar->width());
        }
        application.reset();
    }
}

// In English the window narrows to 640 px with every page built: the widest page decides, as
// the page stack takes the least size of all its pages.
TEST(WindowFitsTest, TheLeastWindowIsAtMost640PixelsWideInEnglish)
{
    test::ScriptedIrcServer server;
    RecordUiThread();
    test::TempDir folder;
    settings::SetDataFolder(folder.Path());
    settings::SetKeyFolder(folder.Path() / "keys");
    folder.Write(settings::kSettingsFileName, "<e lang=\"" + std::to_string(settings::kEnglishLanguage) + "\"/>");
    settings::LoadSettings();
    settings::ResetLanguageCache();
    auto application = std::make_unique<Application>();
    MainWindow& window = application->Window();
    auto session = std::make_shared<engine::SERVER>();
    session->displayName = u"Loopback";
    session->host = u"127.0.0.1";
    session->port = server.Port();
    pages::ChatPage* chat = window.OpenSession(session);
    window.ShowSettings();
    QStackedWidget* pages = window.ContentFrame();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        SCOPED_TRACE(pages->widget(i)->objectName().toStdString());
        EXPECT_LE(window.minimumSizeHint().expandedTo(window.minimumSize()).width(), 640);
        EXPECT_LE(pages->widget(i)->minimumSizeHint().width(), 640);
    }
    pages->setCurrentWidget(chat);
    application.reset();
}

}  // namespace
}  // namespace parlix::app
