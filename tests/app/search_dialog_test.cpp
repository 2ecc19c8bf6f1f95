// The search over every window with real main windows: Ctrl+Shift+F opens it, Enter lists the
// hits of two sessions in two windows, choosing a hit shows its page, window and line, and a hit
// whose window or session closed is refused with the reason.
#include "app/lib/application.h"
#include "app/lib/main_window.h"

#include "engine/model/irc_window.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_page.h"
#include "pages/search/search_dialog.h"
#include "pages/servers/servers_page.h"
#include "render/qt/chat_text_view.h"
#include "render/qt/time_text.h"
#include "settings/data_folder.h"
#include "settings/settings_store.h"
#include "settings/time_column.h"
#include "settings/ui_strings.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace parlix::app {
namespace {

constexpr engine::LineTime kNoon = 1'700'000'000'000;

class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordUiThread();
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        // Language 9 is English. It is fixed here because the tests compare status texts word for
        // word, and it has to be on disk before LoadSettings reads the folder.
        m_folder.Write(settings::kSettingsFileName, "<e lang=\"9\" />");
        settings::LoadSettings();
        settings::ResetLanguageCache();
        m_application = std::make_unique<Application>();
        // The second window borrows the dispatcher and the services of m_application, so it must
        // not outlive it.
        m_second = std::make_unique<MainWindow>(
            WindowServices{m_application->Dispatcher(), m_application->Services(), nullptr});

        // Two sessions, each in its own main window, with a long channel holding one hit each.
        m_libera = Window().OpenSession(Session(u"Libera"));
        m_oftc = m_second->OpenSession(Session(u"OFTC"));
        m_parlix = Channel(m_libera, u"#parlix", 20, kNoon);
        m_debian = Channel(m_oftc, u"#debian", 150, kNoon + 60'000);
        // Leaves the first window on the servers page, so that finding a chat page shown later
        // proves that choosing the hit switched to it.
        Window().ShowServers();
    }
    void TearDown() override
    {
        // The second window goes first, as it still uses what the application lends it.
        m_second.reset();
        m_application.reset();
    }

    MainWindow& Window() { return m_application->Window(); }
    std::shared_ptr<engine::SERVER> Session(std::u16string name)
    {
        auto session = std::make_shared<engine::SERVER>();
        session->displayName = std::move(name);
        session->host = u"127.0.0.1";
        session->port = m_server.Port();
        return session;
    }
    // A channel of 300 lines whose line hitLine holds the word looked for.
    static std::shared_ptr<engine::CHANNEL> Channel(pages::ChatPage* page, std::u16string name, std::size_t hitLine,
                                                    engine::LineTime hitTime)
    {
        auto channel = std::make_shared<engine::CHANNEL>(std::move(name));
        for (std::size_t i = 0; i < 300; ++i) {
            // Just one line in 300 differs. The bold codes around "Needle" let a test check that
            // the search sees through formatting, and every filler line carries its index, so no
            // two are alike.
            const bool hit = i == hitLine;
            channel->lines.AppendUtf8(hit ? "<bob> the \x02Needle\x02 is here" : "<bob> hay " + std::to_string(i),
                                      hit ? hitTime : kNoon - 3'600'000);
        }
        // Added to the session's own list of windows, where the search has to find it. As the
        // session's first added window it gets selection number 1, since 0 is the server window.
        page->Session()->windows.push_back(channel);
        return channel;
    }

    // Opens the first window's dialog, replaces its text and presses Enter. The tests read the
    // results right after this returns, so they rely on the search having finished within the key
    // press.
    pages::SearchDialog* SearchFor(const QString& text)
    {
        pages::SearchDialog* dialog = Window().OpenSearch();
        dialog->Field()->setText(text);
        QTest::keyClick(dialog->Field(), Qt::Key_Return);
        return dialog;
    }

    test::TempDir m_folder;
    test::ScriptedIrcServer m_server;
    std::unique_ptr<Application> m_application;
    std::unique_ptr<MainWindow> m_second;
    pages::ChatPage* m_libera = nullptr;
    pages::ChatPage* m_oftc = nullptr;
    std::shared_ptr<engine::CHANNEL> m_parlix;
    std::shared_ptr<engine::CHANNEL> m_debian;
};

TEST_F(SearchDialogTest, TheShortcutOpensTheSearchOverEveryWindow)
{
    // Pressed while typing in a chat page's input line.
    Window().Navigate(SessionTag(m_libera->Session()->Handle()));
    Window().activateWindow();
    // A window's shortcuts and keyboard focus need the window to be active, so the test stops here
    // if the platform does not grant that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    m_libera->Input()->setFocus();
    QTest::keyClick(m_libera->Input(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto* dialog = Window().findChild<pages::SearchDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Not modal, so that the chat windows can still be used while the results stay open.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(Window().OpenSearch(), dialog) << "one dialog per window, brought back";
}

TEST_F(SearchDialogTest, ChoosingAHitShowsItsPageWindowAndLine)
{
    pages::SearchDialog* dialog = SearchFor(QStringLiteral("needle"));
    QTreeWidget* results = dialog->Results();
    // An assertion that stops the test, because the rows are dereferenced below.
    ASSERT_EQ(results->topLevelItemCount(), 2);
    EXPECT_EQ(dialog->Status()->text(), QStringLiteral("2 hits"));
    const QTreeWidgetItem* newest = results->topLevelItem(0);
    EXPECT_EQ(newest->text(0), QStringLiteral("OFTC / #debian"));
    // The expected time is built with the same formatter and setting the dialog's user has, so the
    // test does not depend on the machine's time zone.
    EXPECT_EQ(newest->text(1), render_qt::FormatTimeOfDayOrDate(kNoon + 60'000, settings::ReadTimeColumn().format));
    // The line was stored with bold codes around the word; the result row shows it without them.
    EXPECT_EQ(newest->text(2), QStringLiteral("<bob> the Needle is here"));

    // Enter on the second row: the first window shows the Libera page, its channel and the line.
    results->setCurrentItem(results->topLevelItem(1));
    QTest::keyClick(results, Qt::Key_Return);
    EXPECT_EQ(Window().ShownPage(), m_libera);
    EXPECT_EQ(m_libera->Session()->selected, 1);
    render_qt::ChatTextView* view = m_libera->ChatArea();
    // The chosen hit becomes the current match of the page's own find, with the searched text
    // carried along, so a user can go on searching from there.
    EXPECT_EQ(view->FindCurrentLine(), std::optional<std::size_t>(20));
    EXPECT_EQ(view->FindQuery(), QStringLiteral("needle"));
    // Line rectangles depend on layout, which may need some turns of the event loop, hence the
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->LineRect(20).has_value(); }, 5000)) << "the line is in view";
    EXPECT_FALSE(view->LineRect(299).has_value()) << "the view left the end for the line";

    // The other hit lives in the second main window, which shows its page.
    EXPECT_TRUE(dialog->ChooseHit(0));
    EXPECT_EQ(m_second->ShownPage(), m_oftc);
    EXPECT_EQ(m_oftc->ChatArea()->FindCurrentLine(), std::optional<std::size_t>(150));
}

TEST_F(SearchDialogTest, AHitOfAClosedWindowOrSessionIsRefusedWithTheReason)
{
    // Upper case here against "Needle" in the lines: the search ignores case.
    pages::SearchDialog* dialog = SearchFor(QStringLiteral("NEEDLE"));
    ASSERT_EQ(dialog->Results()->topLevelItemCount(), 2);

    // The test still holds the channel through m_debian, so the refusal must come from the session
    // no longer listing it and not from the object being gone.
    m_oftc->Session()->RemoveWindow(m_debian.get());
    EXPECT_FALSE(dialog->ChooseHit(0));
    EXPECT_EQ(dialog->Status()->text(), QStringLiteral("This hit's window is closed: its line cannot be shown."));
    EXPECT_EQ(m_oftc->ChatArea()->FindCurrentLine(), std::nullopt);

    // Closing the session also destroys the page, so m_libera must not be used after that. The
    // QPointer turns null by itself and lets the last check see the deletion.
    QPointer<pages::ChatPage> closing = m_libera;
    m_libera->Model().CloseSession();
    // Row 1 is the older hit, the Libera one. The rows keep their places although their targets
    // have closed.
    EXPECT_FALSE(dialog->ChooseHit(1));
    EXPECT_EQ(dialog->Status()->text(), QStringLiteral("This hit's session is closed: its line cannot be shown."));
    EXPECT_EQ(Window().ShownPage(), Window().ServersPage());
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 5000));
}

}  // namespace
}  // namespace parlix::app
