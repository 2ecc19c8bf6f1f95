// Child windows across a drop, a kick and a refused message, against a scripted server: they keep
// their lines, say what happened, stand idle until the rejoin, and close without a PART when the
// user is not in the channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/session/chat_page_model.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/protocol_line.h"
#include "support/scripted_session.h"

namespace parlix::engine {
namespace {

class WindowPresenceTest : public testing::Test, protected test::ScriptedSession {
protected:
    void ConnectAndRegister()
    {
        page->Connect();
        ASSERT_TRUE(server.Accept());
        server.Welcome();
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
    }

    std::string LastLine(const std::u16string& window) const
    {
        const auto found = session->FindWindow(window);
        if (!found || found->lines.Empty()) return {};
        return std::string(found->lines.TextUtf8(found->lines.Size() - 1));
    }

    bool Sent(std::string_view line) const
    {
        const std::vector<std::string> lines = server.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(WindowPresenceTest, ADropIsToldInEveryWindowAndAKickedChannelStaysOutOfTheRejoin)
{
    ConnectAndRegister();
    server.Send(":amy!ident@host JOIN #a\r\n:srv 353 amy = #a :amy bob\r\n:srv 366 amy #a :End\r\n"
                ":amy!ident@host JOIN #b\r\n:zed!z@h PRIVMSG amy :hi\r\n:bob!b@h KICK #b amy :out\r\n"
                ":bob!b@h PRIVMSG #a :still here\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return LastLine(u"#a").ends_with("still here"); }));
    EXPECT_EQ(session->FindChannel(u"#b")->inactive, Inactive::Kicked);
    const std::size_t kickedLines = session->FindWindow(u"#b")->lines.Size();

    server.Send("ERROR :Closing Link: 127.0.0.1 (Ping timeout)\r\n");
    server.CloseClient();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page->HasSessionThread(); }));
    const std::string told = "\x03" "04 ← Disconnected (Closing Link: 127.0.0.1 (Ping timeout))";
    EXPECT_EQ(LastLine(u"#a"), told);
    EXPECT_EQ(LastLine(u"zed"), told);
    EXPECT_EQ(session->FindWindow(u"#b")->lines.Size(), kickedLines) << "a kicked channel was left already";
    EXPECT_TRUE(session->FindChannel(u"#a")->nicks.empty());
    EXPECT_EQ(session->FindChannel(u"#a")->inactive, Inactive::Disconnected);
    EXPECT_EQ(session->FindWindow(u"zed")->inactive, Inactive::Disconnected);

    // The user connects again: only the channel we were in is joined, and says it is back.
    ConnectAndRegister();
    EXPECT_EQ(server.WaitForLine("JOIN"), "JOIN #a");
    server.Send(":amy!ident@host JOIN #a\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return LastLine(u"#a") == "\x03" "12 → Rejoined #a"; }));
    EXPECT_EQ(session->FindChannel(u"#a")->inactive, Inactive::No);
    EXPECT_FALSE(Sent("JOIN #b"));

    // Closing the kicked channel's tab removes it without a PART; a joined channel sends one.
    page->CloseTab(reinterpret_cast<std::uintptr_t>(session->FindWindow(u"#b").get()));
    page->CloseTab(reinterpret_cast<std::uintptr_t>(session->FindWindow(u"#a").get()));
    EXPECT_EQ(server.WaitForLine("PART"), "PART #a");
    EXPECT_FALSE(Sent("PART #b"));
    EXPECT_EQ(session->FindWindow(u"#b"), nullptr);
}

TEST_F(WindowPresenceTest, ADropWithoutAReasonSaysTheConnectionWasClosed)
{
    ConnectAndRegister();
    server.Send(":amy!ident@host JOIN #a\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->FindWindow(u"#a") != nullptr; }));
    server.CloseClient();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page->HasSessionThread(); }));
    EXPECT_EQ(LastLine(u"#a"), "\x03" "04 ← Disconnected (the connection was closed)");
}

// The server refuses a message to a moderated channel: the channel says so right below it,
// instead of leaving the message looking delivered.
TEST_F(WindowPresenceTest, AMessageTheServerRefusedIsMarkedNotDelivered)
{
    ConnectAndRegister();
    server.Send(":amy!ident@host JOIN #quiet\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->FindWindow(u"#quiet") != nullptr; }));
    SendProtocolLine(*session, "PRIVMSG #quiet :can anyone hear me");
    EXPECT_EQ(server.WaitForLine("PRIVMSG"), "PRIVMSG #quiet :can anyone hear me");
    server.Send(":srv 404 amy #quiet :Cannot send to channel\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return LastLine(u"#quiet").find("not delivered") != std::string::npos; }));
    EXPECT_EQ(LastLine(u"#quiet"), "\x03" "04 ⎈ (not delivered: Cannot send to channel)");
}

// A connection that cannot be made says why, in the server window and in the connection bar.
TEST(ConnectionFailure, RefusedAndUnknownHostSayWhy)
{
    std::uint16_t closedPort = 0;
    {
        test::ScriptedIrcServer gone;
        closedPort = gone.Port();
    }
    struct Case {
        const char* name;
        std::u16string host;
        std::uint16_t port;
        std::string reason;
    };
    // ".invalid" never resolves, so the lookup fails without reaching any network.
    for (const Case& c : {Case{"nothing listens", u"127.0.0.1", closedPort,
                               "the server refused the connection (nothing accepts connections on that port)."},
                          Case{"unknown host", u"nonexistent.invalid", 6667, "no such host is known."}}) {
        test::QueueDispatcher dispatcher;
        auto session = std::make_shared<SERVER>();
        session->host = c.host;
        session->port = c.port;
        ChatPageModel page(dispatcher);
        page.SetSession(session);
        page.Connect();
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page.HasSessionThread(); })) << c.name;
        const std::string told =
            "Connection to " + ToUtf8(c.host) + ":" + std::to_string(c.port) + " failed: " + c.reason;
        EXPECT_EQ(ToUtf8(page.ConnectionProblem()), told) << c.name;
        EXPECT_NE(session->lines.JoinedUtf8().find("\x03" "04" + told + "\r\n"), std::string::npos)
            << session->lines.JoinedUtf8();
        EXPECT_EQ(page.Sev(), 3) << "the bar shows the failure";
    }
}

}  // namespace
}  // namespace parlix::engine
