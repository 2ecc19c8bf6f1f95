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

// Where the server keeps read markers (draft/read-marker) the marker is one across the user's
// clients: leaving a window here says how far it was read, and a marker from elsewhere moves the
// one of the window on screen at once.
TEST_F(ChatPageLookTest, TheMarkerIsSharedWithTheUsersOtherClients)
{
    Session().SetCapabilities({"draft/read-marker"});
    Join("#a", "bob");
    Join("#b", "bob");
    Model().SetSelectedTabIndex(1);
    // Said at a time finer than the second the window keeps for its lines: that time is told.
    const auto a = Session().FindWindow(u"#a");
    const std::size_t before = a->lines.Size();
    const std::string said = engine::FormatServerTime(a->lines.Time(before - 1) + 750);
    Receive("@time=" + said + " :bob!u@host PRIVMSG #a :read here\r\n", [&] { return a->lines.Size() > before; });
    Model().SetSelectedTabIndex(2);
    // (Joining #b left #a once before, which told the time of its join lines.)
    const std::string told = "MARKREAD #a timestamp=" + said;
    EXPECT_EQ(m_server.WaitForLine(told), told);

    // A channel the bouncer joined for us: never left here, so only the marker from elsewhere
    // says how far it was read.
    Receive(":me!u@127.0.0.1 JOIN #c\r\n", [&] { return Session().FindWindow(u"#c") != nullptr; });
    const auto c = Session().FindWindow(u"#c");
    const std::size_t shownBefore = c->lines.Size();
    Receive("@time=2020-01-01T00:00:01.000Z :bob!u@host PRIVMSG #c :read on the phone\r\n"
            "@time=2020-01-01T00:00:02.000Z :bob!u@host PRIVMSG #c :not read yet\r\n",
            [&] { return c->lines.Size() == shownBefore + 2; });
    Model().SetSelectedTabIndex(3);
    ASSERT_EQ(Chat().ReadMarker(), std::nullopt);
    Receive(":srv MARKREAD #c timestamp=2020-01-01T00:00:01.000Z\r\n", [&] { return c->readTime.has_value(); });
    EXPECT_EQ(Chat().ReadMarker(), shownBefore + 1);
}

}  // namespace
}  // namespace parlix::pages
