// The chat page's part in away and spell checking, on a page registered on a loopback server:
// the connection bar follows the server's away replies, the tray's away line reaches connected
// sessions only, and the input box leaves the channel's nicks unchecked.
#include "chat_page_fixture.h"

#include "pages/chat/connection_bar.h"
#include "pages/tray/model/tray_model.h"
#include "spell/dictionaries.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace parlix::pages {
namespace {

using AwayPageTest = ChatPageTest;

TEST_F(AwayPageTest, ConnectionBarShowsTheAwayTheServerConfirms)
{
    QLabel* away = m_page->InfoBar()->AwayLabel();
    EXPECT_FALSE(away->isVisible());

    ASSERT_EQ(SendAway({m_page->Session(), std::make_shared<engine::SERVER>()}, true, u"Lunch break"), 1u);
    EXPECT_EQ(m_server.WaitForLine("AWAY"), "AWAY :Lunch break");
    // Nothing shows before the server has said so.
    EXPECT_FALSE(away->isVisible());
    Receive(":irc.test 306 me :You have been marked as being away\r\n", [&] { return Session().away; });
    EXPECT_TRUE(away->isVisible());
    // The automatic away leaves a session that is away already alone.
    const auto other = std::make_shared<engine::SERVER>();
    EXPECT_EQ(NotYetAway({m_page->Session(), other}), (std::vector<std::shared_ptr<engine::SERVER>>{other}));

    ASSERT_EQ(SendAway({m_page->Session()}, false, u"ignored"), 1u);
    EXPECT_EQ(m_server.WaitForLine("AWAY"), "AWAY");
    Receive(":irc.test 305 me :You are no longer marked as being away\r\n", [&] { return !Session().away; });
    EXPECT_FALSE(away->isVisible());

    // A new connection starts present, whatever the last one said.
    Receive(":irc.test 306 me :You have been marked as being away\r\n", [&] { return Session().away; });
    Receive(":irc.test 001 me :Welcome again\r\n", [&] { return !Session().away; });
    EXPECT_FALSE(away->isVisible());
}

TEST_F(AwayPageTest, InputLeavesTheChannelsNicksUnchecked)
{
    const std::vector<std::string> installed = spell::InstalledDictionaries(spell::kSystemDictionaryFolder);
    if (std::find(installed.begin(), installed.end(), "en_US") == installed.end()) {
        GTEST_SKIP() << "needs hunspell-en-us (scripts/setup installs it)";
    }
    Join("#parlix", "alice +carol");
    m_page->Input()->setText(QStringLiteral("alice: carol and zorblax say helo on #parlix"));
    m_page->Input()->Spelling()->JudgePending();
    std::vector<QString> underlined;
    const QTextBlock block = m_page->Input()->document()->firstBlock();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
            underlined.push_back(block.text().mid(range.start, range.length));
        }
    }
    EXPECT_EQ(underlined, (std::vector<QString>{QStringLiteral("zorblax"), QStringLiteral("helo")}));
}

}  // namespace
}  // namespace parlix::pages
