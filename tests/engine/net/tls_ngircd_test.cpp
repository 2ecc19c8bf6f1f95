// A session with TLS on against a real ngircd's TLS port: it verifies the server, registers and
// chats with a plain client on the same server.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/net/xsocket.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/temp_dir.h"
#include "support/tls_ngircd_config.h"

namespace parlix::engine {
namespace {

// The other side of the conversation: a plain client on the plain port.
class PlainClient {
public:
    // Connects over loopback without TLS, so what bob sends and sees is independent of the code
    // path that amy's session uses.
    explicit PlainClient(std::uint16_t port)
    {
        m_socket.Create(AF_INET);
        m_socket.ConnectByName("127.0.0.1", port);
    }

    void Send(const std::string& line) { m_socket.Send(ToProtocolLine(line)); }

    // The first line that contains text; answers PING meanwhile. Empty after the safety bound.
    std::string WaitFor(const std::string& text)
    {
        // One deadline for the whole call; lines that arrive without a match do not extend it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            // Lines are used up as they are examined, and those before the match are lost. Lines
            // after it stay in m_partial for the next call, so waits must follow the order in
            // which the server sends.
            for (std::size_t lf = m_partial.find('\n'); lf != std::string::npos; lf = m_partial.find('\n')) {
                const std::string line = m_partial.substr(0, lf);
                m_partial.erase(0, lf + 1);
                if (line.starts_with("PING ")) {
                    // "PING :abc" is answered with "PONG :abc"; without an answer the server would
                    // in time drop bob.
                    Send("PONG " + line.substr(5));
                }
                if (line.find(text) != std::string::npos) {
                    return line;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
            char buffer[4096];
            // A used-up deadline, a wait without data and a failed read all end as -1, and a
            // closed connection as 0; the caller sees an empty string for each.
            const int got = left.count() > 0 && m_socket.WaitReadable(static_cast<int>(left.count())) == 1
                ? m_socket.ReceivePlain(buffer, sizeof buffer)
                : -1;
            if (got <= 0) {
                return {};
            }
            m_partial.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    XSOCKET m_socket;
    std::string m_partial;
};

class TlsNgircdTest : public testing::Test {
protected:
    bool ChannelShows(const std::string& text) const
    {
        const auto channel = session->FindChannel(u"#secure");
        // The channel is tested before its lines are touched, so a channel not yet joined simply
        // counts as not showing the text.
        for (std::size_t i = 0; channel && i < channel->lines.Size(); ++i) {
            if (channel->lines.TextUtf8(i).find(text) != std::string_view::npos) {
                return true;
            }
        }
        return false;
    }
    void Send(const std::string& line) { SendProtocolLine(*session, std::string_view(line)); }

    // Order matters in these members: ircd is built from the directory and the port, so both come
    // first. Destruction runs backwards, so the server goes before the directory holding its
    // certificates.
    test::TempDir certificates;
    std::uint16_t tlsPort = test::NgircdServer::FreePort();
    test::NgircdServer ircd{{test::TlsNgircdSection(certificates, tlsPort)}};
    test::QueueDispatcher dispatcher;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
};

TEST_F(TlsNgircdTest, SessionOverTlsRegistersAndChats)
{
    ASSERT_TRUE(ircd.Running()) << ircd.Log();
    session->host = u"localhost";
    session->port = tlsPort;
    session->useTls = true;
    ChatPageModel page(dispatcher);
    page.SetSession(session);
    page.SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amyident", u"Amy Pond"}; });
    page.Connect();
    // The test takes registration == 2 as registered. DrainUntil runs the work queued on the
    // dispatcher while it waits, since nothing else here does.
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; })) << ircd.Log();
    EXPECT_TRUE(session->Connection()->tlsReady.load());

    Send("JOIN #secure");
    // Amy has to be in the channel before bob speaks, as the server does not replay earlier
    // messages to someone who joins.
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->FindChannel(u"#secure") != nullptr; }));

    PlainClient bob(ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    // The server itself reports that amy's connection is encrypted.
    bob.Send("WHOIS amy");
    EXPECT_FALSE(bob.WaitFor(" 275 bob amy ").empty());
    bob.Send("JOIN #secure");
    bob.Send("PRIVMSG #secure :hello over there");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return ChannelShows("hello over there"); }));

    Send("PRIVMSG #secure :hello back, encrypted");
    // The prefix shows that the line came from amy. An empty string after the deadline contains no
    // ":amy!" and fails the check as well.
    EXPECT_NE(bob.WaitFor("PRIVMSG #secure :hello back, encrypted").find(":amy!"), std::string::npos);

    page.CloseSession();
    // Checked right after closing, so CloseSession must have finished with the session thread by
    // the time it returns.
    EXPECT_FALSE(page.HasSessionThread());
}

}  // namespace
}  // namespace parlix::engine
