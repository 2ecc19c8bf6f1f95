// The chat page's look on the offscreen platform: the unread marker across window switches and
// focus, its key, nick colours and the settings that change them.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "pages/chat/chat_input_box.h"
#include "pages/chat_page_fixture.h"
#include "render/nick_colour.h"
#include "render/qt/chat_text_view.h"
#include "settings/chat_look.h"

namespace parlix::pages {
namespace {

class ChatPageLookTest : public ChatPageTest {
protected:
    render_qt::ChatTextView& Chat() { return *m_page->ChatArea(); }

    void SayAs(const std::string& nick, const std::string& channel, const std::string& text)
    {
        const auto window = Session().FindWindow(engine::ToUtf16(channel));
        const std::size_t before = window->lines.Size();
        Receive(":" + nick + "!u@host PRIVMSG " + channel + " :" + text + "\r\n",
                [&] { return window->lines.Size() > before; });
    }

    std::size_t LinesOf(const std::string& channel)
    {
        return Session().FindWindow(engine::ToUtf16(channel))->lines.Size();
    }
};

TEST_F(ChatPageLookTest, TheMarkerStandsBeforeWhatCameWhileTheUserWasAway)
{
    Join("#a", "bob");
    Join("#b", "bob");
    Model().SetSelectedTabIndex(1);
    SayAs("bob", "#a", "seen");
    const std::size_t seen = LinesOf("#a");

    Model().SetSelectedTabIndex(2);
    for (int i = 0; i < 40; ++i) SayAs("bob", "#a", "missed " + std::to_string(i));
    Model().SetSelectedTabIndex(1);
    ASSERT_EQ(Chat().ReadMarker(), seen);

    // The key goes back to it from the end.
    ASSERT_TRUE(Chat().IsFollowingEnd());
    m_page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
    m_page->Input()->setFocus();
    QTest::keyClick(m_page->Input(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_FALSE(Chat().IsFollowingEnd());
    const auto markerRect = Chat().LineRect(seen);
    ASSERT_TRUE(markerRect.has_value());
    EXPECT_LT(markerRect->top(), Chat().viewport()->height() / 2);

    // Leaving again moves it to the end of what was shown then.
    const std::size_t now = LinesOf("#a");
    Model().SetSelectedTabIndex(2);
    SayAs("bob", "#a", "later");
    Model().SetSelectedTabIndex(1);
    EXPECT_EQ(Chat().ReadMarker(), now);
}

TEST_F(ChatPageLookTest, NickColoursFollowTheSettingAndTheOwnNick)
{
    Join("#a", "Bob");
    Model().SetSelectedTabIndex(1);
    SayAs("Bob", "#a", "hello");
    Submit("hi all");
    const std::size_t bobLine = LinesOf("#a") - 2;
    const std::size_t ownLine = LinesOf("#a") - 1;
    ASSERT_EQ(Chat().NickColumnTextOf(bobLine), "Bob");
    const auto bob = render::NickColour(u"bob", u"me", engine::CaseMapping::Rfc1459, false);
    EXPECT_EQ(Chat().NickColourOf(bobLine), QColor(bob.r, bob.g, bob.b));
    const auto own = render::OwnNickColour(false);
    EXPECT_EQ(Chat().NickColourOf(ownLine), QColor(own.r, own.g, own.b));

    settings::ChatLook look = settings::ReadChatLook();
    look.nickColours = false;
    settings::WriteChatLook(look);
    m_page->ApplyTimeColumn();
    EXPECT_NE(Chat().NickColourOf(bobLine), QColor(bob.r, bob.g, bob.b));
}

TEST_F(ChatPageLookTest, LosingTheFocusMovesTheMarkerOfTheShownWindow)
{
    Join("#a", "bob");
    Model().SetSelectedTabIndex(1);
    SayAs("bob", "#a", "read");
    const std::size_t read = LinesOf("#a");
    m_page->MarkShownWindowRead();
    SayAs("bob", "#a", "unread");
    EXPECT_EQ(Chat().ReadMarker(), read);
}

}  // namespace
}  // namespace parlix::pages
