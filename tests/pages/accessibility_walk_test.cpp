// A screen reader's view of the chat page, the servers page, the files page and the channel list: walking their accessibility
// trees, every control one can act on says what it is (its role) and what it is for (its name).
#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QSpinBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pages/chat/channel_list_dialog.h"
#include "pages/chat_page_fixture.h"
#include "pages/files/files_page.h"
#include "pages/files_page_fixture.h"
#include "pages/servers/servers_page.h"
#include "settings/data_folder.h"
#include "settings/default_servers.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"
#include "support/qt/event_loop_dispatcher.h"
#include "support/ui_services_fake.h"

namespace parlix::pages {
namespace {

// The roles a user acts on; a label, a frame or a scroll bar needs no name of its own.
bool Interactive(QAccessible::Role role)
{
    static const std::set<QAccessible::Role> kRoles = {
        QAccessible::PushButton, QAccessible::CheckBox,  QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::SpinBox, QAccessible::List,        QAccessible::PageTabList,
        QAccessible::PageTab,      QAccessible::Slider,  QAccessible::ButtonMenu,  QAccessible::ButtonDropDown,
        QAccessible::Tree,         QAccessible::Table,
    };
    return kRoles.count(role) > 0;
}

std::string Describe(QAccessibleInterface* face)
{
    QObject* object = face->object();
    std::string text = object ? object->metaObject()->className() : "(no object)";
    if (object && !object->objectName().isEmpty()) text += " " + object->objectName().toStdString();
    return text + " role " + std::to_string(static_cast<int>(face->role()));
}

// The shown interactive controls below root that have no name, described for the failure;
// seen counts every shown interactive control, so a walk that stops early cannot pass.
std::vector<std::string> Unnamed(QWidget* root, int* seen = nullptr)
{
    std::vector<std::string> unnamed;
    int interactive = 0;
    std::vector<QAccessibleInterface*> open = {QAccessible::queryAccessibleInterface(root)};
    int visited = 0;
    while (!open.empty() && visited++ < 5000) {
        QAccessibleInterface* face = open.back();
        open.pop_back();
        if (face == nullptr || !face->isValid() || face->state().invisible) continue;
        if (Interactive(face->role())) ++interactive;
        if (Interactive(face->role()) && face->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed.push_back(Describe(face));
        }
        // A list's rows are named by their own text; their children are not walked.
        if (face->role() == QAccessible::List || face->role() == QAccessible::Tree) continue;
        for (int i = 0; i < face->childCount(); ++i) open.push_back(face->child(i));
    }
    if (seen) *seen = interactive;
    return unnamed;
}

using AccessibleChatPage = ChatPageTest;

TEST_F(AccessibleChatPage, EveryControlHasARoleAndAName)
{
    Join("#a", "bob");
    m_page->FlushPendingUpdates();
    int seen = 0;
    EXPECT_EQ(Unnamed(m_page.get(), &seen), std::vector<std::string>{});
    // The tab strip and its tabs, the toolbar, the chat, the names, the input, Send, Disconnect.
    EXPECT_GE(seen, 15);
}

TEST(AccessibleServersPage, EveryControlHasARoleAndAName)
{
    parlix::test::TempDir folder;
    settings::SetDataFolder(folder.Path());
    settings::SetKeyFolder(folder.Path() / "keys");
    settings::LoadSettings();
    settings::SeedDefaultServers();
    settings::ResetLanguageCache();
    parlix::test::UiServicesFake services;
    ServersPage page(services, [](std::shared_ptr<engine::SERVER>) {});
    page.resize(900, 600);
    page.show();
    page.List()->setCurrentRow(0);
    int seen = 0;
    EXPECT_EQ(Unnamed(&page, &seen), std::vector<std::string>{});
    EXPECT_GE(seen, 20) << "the list, its buttons and the whole editor";
    // The Port box shares its row with the SSL switch, yet its caption is the label of the box
    // (its buddy, which also takes the focus there by its mnemonic).
    QAccessibleInterface* port = QAccessible::queryAccessibleInterface(page.PortBox());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->text(QAccessible::Name), QStringLiteral("Port"));
}

using AccessibleFilesPage = test::FilesPageFixture;

TEST_F(AccessibleFilesPage, EveryControlHasARoleAndAName)
{
    Offer("notes.txt", 5000, 100);
    parlix::test::EventLoopDispatcher dispatcher;
    FilesPage page(m_services, dispatcher);
    page.resize(900, 500);
    page.show();
    page.Model().Refresh();
    EXPECT_EQ(Unnamed(&page), std::vector<std::string>{});
}

TEST(AccessibleChannelList, EveryControlHasARoleAndAName)
{
    ChannelListDialog dialog;
    dialog.show();
    EXPECT_EQ(Unnamed(&dialog), std::vector<std::string>{});
}

}  // namespace
}  // namespace parlix::pages
