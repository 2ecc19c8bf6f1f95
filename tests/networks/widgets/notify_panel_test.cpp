// The side bar's notify list with real widgets against the private InspIRCd network: watched
// nicks come online and go offline as other clients connect and quit, a nick's row opens a
// query, its menu and Delete take it off the list, the names list's menu puts one on it, and the
// list takes its turn in the F6 cycle.
#include "app/lib/application.h"
#include "app/lib/main_window.h"
#include "app/lib/notify_panel.h"
#include "app/lib/window_table.h"

#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_page.h"
#include "pages/chat/names_pane.h"
#include "pages/servers/servers_page.h"
#include "settings/data_folder.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"
#include "support/inspircd_services.h"
#include "support/raw_irc_client.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace parlix::app {
namespace {

namespace keys = settings::keys;
using State = std::optional<int>;  // NotifyPanel::kStateRole; nothing while the row is not shown

class NotifyPanelNetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::InspircdServices::Installed()) GTEST_SKIP() << "inspircd and atheme-services are not installed";
        m_network = std::make_unique<test::InspircdServices>();
        ASSERT_TRUE(m_network->Running()) << m_network->Log();
        RecordUiThread();
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        m_folder.Write(settings::kSettingsFileName,
                       "<e lang=\"9\"><Nick Nick=\"amy\" User=\"amy\" Name=\"Amy Pond\" /><Servers><s Name=\"Test net\" "
                       "Address=\"127.0.0.1\" Port=\"" + std::to_string(m_network->Port()) + "\" SSL=\"0\" /></Servers></e>");
        settings::LoadSettings();
        settings::ResetLanguageCache();
        settings::WriteRootText(keys::kNotifyList, u"bob, carol");
        m_application = std::make_unique<Application>();
    }
    void TearDown() override { m_application.reset(); }

    MainWindow& Window() { return m_application->Window(); }
    NotifyPanel* Panel() { return Window().NotifyList(); }

    // Connects the stored server from the servers page and waits until it is registered.
    pages::ChatPage* Connect()
    {
        pages::ServersPage* servers = Window().ServersPage();
        servers->List()->setCurrentRow(0);
        servers->ConnectButton()->click();
        auto* page = qobject_cast<pages::ChatPage*>(Window().ShownPage());
        if (page == nullptr || !QTest::qWaitFor([&] { return page->Session()->registration == 2; }, 20000)) return nullptr;
        return page;
    }
    // The state the row of nick shows once the list is up to date.
    State StateOf(const pages::ChatPage* page, const QString& nick)
    {
        Window().FlushNotifyList();
        const QTreeWidgetItem* row = Panel()->Row(page->Session()->Handle(), nick);
        if (row == nullptr || !Panel()->isVisible()) return std::nullopt;
        return row->data(0, NotifyPanel::kStateRole).toInt();
    }
    bool Shows(const pages::ChatPage* page, const QString& nick, State state)
    {
        return QTest::qWaitFor([&] { return StateOf(page, nick) == state; }, 20000);
    }
    std::unique_ptr<test::RawIrcClient> Client(const std::string& nick)
    {
        auto client = std::make_unique<test::RawIrcClient>(m_network->Port());
        client->Send("NICK " + nick);
        client->Send("USER " + nick + " 0 * :" + nick);
        EXPECT_FALSE(client->WaitFor(" 001 " + nick + " ").empty()) << nick << " registers";
        return client;
    }
    // The menu of a row opened from the keyboard, as the menu key does.
    QMenu* MenuOf(QTreeWidgetItem* row)
    {
        Panel()->setCurrentItem(row);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), Panel()->mapToGlobal(QPoint()));
        QCoreApplication::sendEvent(Panel(), &event);
        return Panel()->Menu();
    }

    test::TempDir m_folder;
    std::unique_ptr<test::InspircdServices> m_network;
    std::unique_ptr<Application> m_application;
};

TEST_F(NotifyPanelNetworkTest, WatchedNicksComeAndGoAndTheListIsEditedFromItsMenus)
{
    EXPECT_FALSE(Panel()->isVisible()) << "no session is open";
    const std::unique_ptr<test::RawIrcClient> carol = Client("carol");
    pages::ChatPage* page = Connect();
    ASSERT_NE(page, nullptr);
    const std::uint64_t handle = page->Session()->Handle();

    // carol was there before us; bob is known to be offline, then comes and goes.
    EXPECT_TRUE(Shows(page, "carol", 1));
    EXPECT_TRUE(Shows(page, "bob", 0));
    ASSERT_TRUE(Panel()->isVisible());
    EXPECT_EQ(Panel()->Row(handle, {})->text(0), QStringLiteral("Test net"));
    {
        const std::unique_ptr<test::RawIrcClient> bob = Client("bob");
        EXPECT_TRUE(Shows(page, "bob", 1));
        EXPECT_EQ(Panel()->Row(handle, "bob")->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("bob is online"));
        EXPECT_EQ(Panel()->Row(handle, {})->data(0, Qt::AccessibleTextRole).toString(),
                  QStringLiteral("Test net: 2 of 2 online"));
        bob->Send("QUIT :bye");
        bob->WaitFor("ERROR");
    }
    EXPECT_TRUE(Shows(page, "bob", 0));
    EXPECT_TRUE(Panel()->Row(handle, "bob")->toolTip(0).contains(QStringLiteral("bob is offline")));

    // Enter on carol's row opens a query with her, ready for typing.
    Panel()->setFocus();
    Panel()->setCurrentItem(Panel()->Row(handle, "carol"));
    QTest::keyClick(Panel(), Qt::Key_Return);
    const std::shared_ptr<engine::IRCWINDOW> query = engine::ActiveWindow(*page->Session());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->name, u"carol");
    EXPECT_TRUE(page->Input()->hasFocus());
    // A double-click on bob's row does the same for him.
    const QPoint bobAt = Panel()->visualItemRect(Panel()->Row(handle, "bob")).center();
    QTest::mouseClick(Panel()->viewport(), Qt::LeftButton, {}, bobAt);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, bobAt, Panel()->viewport()->mapToGlobal(bobAt), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Panel()->viewport(), &doubleClick);
    EXPECT_EQ(engine::ActiveWindow(*page->Session())->name, u"bob");

    // bob's menu takes him off the list: stored, saved and no longer shown.
    QMenu* menu = MenuOf(Panel()->Row(handle, "bob"));
    ASSERT_NE(menu, nullptr);
    QAction* remove = menu->findChild<QAction*>(QStringLiteral("RemoveFromNotifyList"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text().toStdU16String(), settings::FormatUiMessage(settings::UiMessage::NotifyRemoveEntry));
    remove->trigger();
    menu->hide();
    EXPECT_EQ(settings::ReadRootText(keys::kNotifyList), u"carol");
    EXPECT_NE(m_folder.Read(settings::kSettingsFileName).find("NotifyList=\"carol\""), std::string::npos);
    EXPECT_TRUE(Shows(page, "bob", std::nullopt));

    // dave, in our channel, goes on the list from the names list's menu and is watched at once.
    const std::unique_ptr<test::RawIrcClient> dave = Client("dave");
    dave->Send("JOIN #room");
    ASSERT_FALSE(dave->WaitFor(" 366 dave #room ").empty());
    page->ViewModel().ChannelActions().JoinChannel(u"#room");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        page->FlushPendingUpdates();
        return page->Names()->isVisible() && page->Names()->Count() == 2;
    }, 20000));
    page->Names()->SelectNicks({u"dave"});
    const QModelIndex daveIndex = page->Names()->selectionModel()->selectedIndexes().value(0);
    ASSERT_TRUE(daveIndex.isValid());
    const QPoint at = page->Names()->visualRect(daveIndex).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, page->Names()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(page->Names()->viewport(), &click);
    ASSERT_NE(page->NickMenu(), nullptr);
    QAction* add = page->NickMenu()->findChild<QAction*>(QStringLiteral("AddToNotifyList"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text().toStdU16String(), settings::FormatUiMessage(settings::UiMessage::NotifyAddEntry));
    add->trigger();
    page->NickMenu()->hide();
    EXPECT_EQ(settings::ReadRootText(keys::kNotifyList), u"carol, dave");
    EXPECT_TRUE(Shows(page, "dave", 1));
    EXPECT_EQ(StateOf(page, "carol"), 1) << "carol, kept, stays online";

    // F6 from the navigation reaches the list; Delete there takes the current nick off.
    // The menus were the active windows; the main window takes that back, as after a click.
    Window().windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Window(); }));
    Window().Navigation()->setFocus();
    QTest::keyClick(&Window(), Qt::Key_F6);
    EXPECT_TRUE(Panel()->hasFocus());
    Panel()->setCurrentItem(Panel()->Row(handle, "dave"));
    QTest::keyClick(Panel(), Qt::Key_Delete);
    Panel()->setCurrentItem(Panel()->Row(handle, "carol"));
    QTest::keyClick(Panel(), Qt::Key_Delete);
    EXPECT_EQ(settings::ReadRootText(keys::kNotifyList), u"");
    Window().FlushNotifyList();
    EXPECT_FALSE(Panel()->isVisible()) << "an empty list is not shown";
    EXPECT_FALSE(Panel()->hasFocus()) << "the focus moved on";
}

}  // namespace
}  // namespace parlix::app
