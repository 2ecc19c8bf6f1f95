// XSOCKET on loopback: connecting, the send and receive contract, sharing, and Close from
// another thread ending blocked calls.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "engine/net/xsocket.h"
#include "support/ngircd_server.h"
#include "support/scripted_irc_server.h"

namespace parlix::engine {
namespace {

// One attempt to connect. With listening false the port comes from FreePort instead of the server,
// so the same code covers a refused connection.
struct ConnectCase {
    const char* name;
    int family;
    const char* host;
    bool listening;
    bool connects;
};

class ConnectByNameTest : public testing::TestWithParam<ConnectCase> {};

// The server is started for every row, even where its port goes unused. Where a connection is
// expected, Accept confirms that it reached this server.
TEST_P(ConnectByNameTest, ConnectsWhenSomeAddressAccepts)
{
    const ConnectCase& c = GetParam();
    test::ScriptedIrcServer server;
    XSOCKET socket;
    ASSERT_TRUE(socket.Create(c.family));
    EXPECT_EQ(socket.ConnectByName(c.host, c.listening ? server.Port() : test::NgircdServer::FreePort()), c.connects);
    if (c.connects) {
        EXPECT_TRUE(server.Accept());
    }
}

// A socket made for IPv6 must still reach IPv4 addresses, while one made for IPv4 cannot use ::1
// and has to fail although the server is listening.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ConnectByNameTest,
    testing::Values(ConnectCase{"Ipv6SocketReachesIpv4Literal", AF_INET6, "127.0.0.1", true, true},
                    ConnectCase{"Ipv6SocketReachesIpv4OnlyName", AF_INET6, "localhost", true, true},
                    ConnectCase{"Ipv4SocketReachesIpv4", AF_INET, "127.0.0.1", true, true},
                    ConnectCase{"Ipv4SocketCannotUseIpv6Address", AF_INET, "::1", true, false},
                    ConnectCase{"NobodyListening", AF_INET6, "127.0.0.1", false, false},
                    ConnectCase{"EmptyHost", AF_INET6, "", true, false}),
    [](const auto& info) { return info.param.name; });

// Before Create the calls must return at once instead of blocking. Their results differ: Send
// gives 0, Receive gives -1.
TEST(XSocketTest, UnopenedAndClosedSocketsAreInvalidAndInert)
{
    XSOCKET socket;
    char buffer[8];
    EXPECT_FALSE(socket.IsValid());
    EXPECT_FALSE(socket.ConnectByName("127.0.0.1", 1));
    EXPECT_EQ(socket.Send("x", 1), 0);
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);

    ASSERT_TRUE(socket.Create(AF_INET));
    EXPECT_TRUE(socket.IsValid());
    socket.Close();
    socket.Close();  // the second Close does nothing
    EXPECT_FALSE(socket.IsValid());
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);
}

// Hands each test a connection that both ends have accepted. Connecting before Accept works on one
// thread because the kernel completes a connect to a listening socket on its own.
class ConnectedSocketTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(socket.Create(AF_INET6));
        ASSERT_TRUE(socket.ConnectByName("127.0.0.1", server.Port()));
        ASSERT_TRUE(server.Accept());
    }
    // Members are destroyed in reverse order, so the socket goes before the server it is connected
    // to.
    test::ScriptedIrcServer server;
    XSOCKET socket;
};

TEST_F(ConnectedSocketTest, SendAndReceiveFollowTheirContract)
{
    EXPECT_EQ(socket.Send("", 0), 0);
    // The result counts bytes including the line end: 4 + 1 + 3 + 2 = 10.
    EXPECT_EQ(socket.Send("NICK amy\r\n"), 10);
    EXPECT_EQ(server.WaitForLine("NICK"), "NICK amy");

    server.Send("PING :x\r\n");
    char buffer[64];
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(socket.Receive(buffer, sizeof buffer))), "PING :x\r\n");

    server.Send("abcdef");
    EXPECT_EQ(socket.ReceivePlain(buffer, 6, true), 6);  // fill collects exactly six bytes

    server.CloseClient();
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 0);  // an orderly close is not an error
}

// The count goes from 1 to 2 and back to 1 as the inner copy comes and goes. Losing a copy must
// leave the connection open, whereas an explicit Close ends it for all copies.
TEST_F(ConnectedSocketTest, CopiesShareTheConnectionUntilTheLastGoes)
{
    {
        XSOCKET copy = socket;
        EXPECT_EQ(socket.ShareCount(), 2);
    }
    EXPECT_EQ(socket.ShareCount(), 1);
    EXPECT_TRUE(socket.IsValid());
    EXPECT_EQ(socket.Send("PING :still\r\n"), 13);
    EXPECT_EQ(server.WaitForLine("PING"), "PING :still");

    XSOCKET copy = socket;
    copy.Close();  // closing through any copy closes the one connection
    EXPECT_FALSE(socket.IsValid());
}

TEST_F(ConnectedSocketTest, CloseFromAnotherThreadEndsABlockedReceive)
{
    auto reader = std::async(std::launch::async, [this] {
        char buffer[64];
        return socket.Receive(buffer, sizeof buffer);
    });
    // Give the reader time to block (not a timing check: Close must end it either way).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    socket.Close();
    // Either 0, as for an orderly end, or -1 is accepted; what matters is that the call returns.
    EXPECT_LE(reader.get(), 0);
    EXPECT_TRUE(server.WaitForClientClose());
}

// The calls a bulk reader uses instead of a poll before every read: a read and a send that never
// wait, a wait for any events, and the receive time-out that bounds a waiting read.
TEST_F(ConnectedSocketTest, ReadsThatDoNotWaitAndTheReceiveTimeOut)
{
    char buffer[64];
    // kNothingWaiting has to be told apart from 0, an orderly close, and from -1, a failure.
    EXPECT_EQ(socket.ReceiveNow(buffer, sizeof buffer), XSOCKET::kNothingWaiting);
    EXPECT_NE(socket.WaitEvents(POLLOUT, 0) & POLLOUT, 0) << "an idle socket has room";
    EXPECT_EQ(socket.WaitEvents(POLLIN, 0), 0);
    EXPECT_EQ(socket.SendNow("PING :now\r\n", 11), 11);
    EXPECT_EQ(server.WaitForLine("PING"), "PING :now");

    server.Send("abc");
    // Waits without limit until the bytes have arrived, so the ReceiveNow that follows cannot come
    // too early.
    EXPECT_NE(socket.WaitEvents(POLLIN, -1) & POLLIN, 0);
    EXPECT_EQ(socket.ReceiveNow(buffer, sizeof buffer), 3);

    socket.SetReceiveTimeout(std::chrono::milliseconds(20));
    // A time-out also returns -1, so ReceiveTimedOut is needed to tell it from a broken
    // connection.
    EXPECT_EQ(socket.ReceivePlain(buffer, sizeof buffer), -1);
    EXPECT_TRUE(socket.ReceiveTimedOut());

    // A long time-out does not keep a blocked read from Close on another thread.
    socket.SetReceiveTimeout(std::chrono::minutes(5));
    auto reader = std::async(std::launch::async, [&] { return socket.ReceivePlain(buffer, sizeof buffer); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    socket.Close();
    EXPECT_EQ(reader.get(), -1);
    // After Close these calls report -1 and not kNothingWaiting, so a loop that retries on the
    // latter comes to an end.
    EXPECT_EQ(socket.ReceiveNow(buffer, sizeof buffer), -1);
    EXPECT_EQ(socket.SendNow("x", 1), -1);
    // Even a wait without limit returns at once on a closed socket.
    EXPECT_EQ(socket.WaitEvents(POLLIN, -1), -1);
}

// Two threads send 500 lines each through one socket while a third has a receive pending.
TEST_F(ConnectedSocketTest, ConcurrentSendsKeepWholeLines)
{
    constexpr int kLines = 500;
    std::atomic<bool> stop{false};
    auto reader = std::async(std::launch::async, [this, &stop] {
        char buffer[256];
        while (!stop && socket.Receive(buffer, sizeof buffer) > 0) {
        }
    });
    const auto writer = [this](char tag) {
        for (int i = 0; i < kLines; ++i) socket.Send(std::string("PRIVMSG #t :") + tag + std::to_string(i) + "\r\n");
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    // Sent after both writers have ended, and a stream keeps its order, so when this line arrives
    // all 1000 others are already in.
    socket.Send("PING :done\r\n");
    server.WaitForLine("PING :done");
    stop = true;
    // Wakes the reader if it is still blocked in Receive; setting stop alone would not reach it
    // there.
    socket.Close();
    reader.get();

    int whole = 0;
    // A line that began in the middle of another would lose its prefix at the start, and the count
    // would fall below 1000.
    for (const std::string& line : server.Lines()) whole += line.starts_with("PRIVMSG #t :") ? 1 : 0;
    EXPECT_EQ(whole, 2 * kLines);
}

TEST(XSocketCloseTest, CloseEndsAConnectThatWouldWait)
{
    test::ScriptedIrcServer server;
    // Without this a connect on loopback would finish at once, leaving Close nothing to interrupt.
    server.StallNewConnections();
    XSOCKET socket;
    ASSERT_TRUE(socket.Create(AF_INET6));
    auto connecting = std::async(std::launch::async, [&] { return socket.ConnectByName("127.0.0.1", server.Port()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the connect start waiting
    socket.Close();
    EXPECT_FALSE(connecting.get());
}

}  // namespace
}  // namespace parlix::engine
