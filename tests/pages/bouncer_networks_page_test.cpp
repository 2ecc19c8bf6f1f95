// The list of a bouncer's networks on the chat page, on the offscreen platform against a scripted
// bouncer: shown in words as the bouncer reports them, opened as sessions of their own, added and
// removed, with the bouncer's refusal in words.
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pages/chat/bouncer_networks_dialog.h"
#include "pages/chat_page_fixture.h"
#include "support/stored_lines.h"

namespace parlix::pages {
namespace {

class BouncerNetworksPageTest : public ChatPageTest {
protected:
    QToolButton* Button() { return m_page->ServerToolbar()->Button(QStringLiteral("BouncerNetworksButton")); }
    BouncerNetworksDialog& Dialog() { return *m_page->BouncerNetworks(); }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < Dialog().List()->count(); ++i) rows.push_back(Dialog().List()->item(i)->text().toStdString());
        return rows;
    }
    bool ServerWindowShows(const std::string& text)
    {
        for (const std::string& line : test::StoredTexts(Session().lines)) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(BouncerNetworksPageTest, NetworksAreListedOpenedAddedAndRemoved)
{
    EXPECT_FALSE(Button()->isEnabled()) << "a server that offers no networks";
    Session().SetCapabilities({"soju.im/bouncer-networks", "soju.im/bouncer-networks-notify"});
    Receive(":soju BOUNCER NETWORK 1 name=Libera;state=connected;host=irc.libera.chat\r\n"
            ":soju BOUNCER NETWORK 2 name=OFTC;state=disconnected;host=irc.oftc.net\r\n"
            ":soju BOUNCER NETWORK 3 :name=\x1b[1mLocal\x07;state=connecting\r\n",
            [&] { return Session().bouncerNetworks.size() == 3; });
    ASSERT_TRUE(Button()->isEnabled());
    Button()->click();
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Libera on irc.libera.chat (connected)", "OFTC on irc.oftc.net (not connected)",
                                                "[1mLocal (connecting)"}));

    // Opened: a session of its own, bound to the network and named after it.
    std::shared_ptr<engine::SERVER> opened;
    m_page->SetSessionOpener([&](std::shared_ptr<engine::SERVER> session) { opened = std::move(session); });
    Dialog().List()->setCurrentRow(0);
    Dialog().OpenButton()->click();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->bouncerNetwork, "1");
    EXPECT_EQ(opened->displayName, u"Local / Libera");
    EXPECT_EQ(opened->port, Session().port);

    // Removed and added through the bouncer, which reports the change; the list follows.
    Dialog().List()->setCurrentRow(1);
    Dialog().RemoveButton()->click();
    EXPECT_EQ(m_server.WaitForLine("BOUNCER DELNETWORK"), "BOUNCER DELNETWORK 2");
    EXPECT_FALSE(Dialog().AddButton()->isEnabled()) << "no address typed yet";
    QTest::keyClicks(Dialog().NameField(), "hack int");
    QTest::keyClicks(Dialog().HostField(), " irc.hackint.org ");
    Dialog().AddButton()->click();
    EXPECT_EQ(m_server.WaitForLine("BOUNCER ADDNETWORK"), "BOUNCER ADDNETWORK name=hack\\sint;host=irc.hackint.org");
    Receive(":soju BOUNCER NETWORK 2 *\r\n:soju BOUNCER NETWORK 4 name=hack\\sint;host=irc.hackint.org;state=connecting\r\n"
            ":soju BOUNCER ADDNETWORK 4\r\n",
            [&] { return Rows().size() == 3 && Rows().back() == "hack int on irc.hackint.org (connecting)"; });
    EXPECT_EQ(Rows().front(), "Libera on irc.libera.chat (connected)");

    // A refusal comes as a standard reply, in words.
    Receive(":soju FAIL BOUNCER INVALID_ATTRIBUTE ADDNETWORK host :Invalid host name\r\n",
            [&] { return ServerWindowShows("Invalid host name"); });
}

}  // namespace
}  // namespace parlix::pages
