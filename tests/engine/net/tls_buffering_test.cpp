// How TLS records that reach the socket whole, split, bundled or with a close become the bytes
// Receive delivers, for TLS 1.2 and 1.3.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>

#include "engine/net/xsocket.h"
#include "support/tls_test_connection.h"
#include "support/tls_test_pki.h"
#include "support/tls_test_server.h"

namespace parlix::engine {
namespace {

using test::TlsTestServer;

const test::TlsKeyPair& ServerIdentity()
{
    static const test::TlsKeyPair identity = test::TlsTestPki::Instance().Issue();
    return identity;
}

// The result of one Receive as text, or a marker for 0 and -1.
std::string ReceiveOnce(XSOCKET& socket, int capacity = 1000)
{
    std::string buffer(static_cast<std::size_t>(capacity), '\0');
    const int got = socket.Receive(buffer.data(), capacity);
    return got > 0 ? buffer.substr(0, static_cast<std::size_t>(got)) : "<" + std::to_string(got) + ">";
}

class TlsBufferingTest : public testing::TestWithParam<int> {
protected:
    void Connect(const std::function<bool(TlsTestServer&)>& sendFinalFlight = nullptr)
    {
        TlsTestServer::Options options;
        options.identity = &ServerIdentity();
        options.maxVersion = GetParam();
        options.sessionTickets = true;
        m_server = std::make_unique<TlsTestServer>(options);
        const test::TlsHandshakeOutcome outcome = test::ConnectAndHandshake(*m_server, m_client, "localhost", sendFinalFlight);
        ASSERT_TRUE(outcome.client && outcome.server);
    }

    // Sends raw bytes and waits until they can be read on the client, so the next Receive
    // finds all of them in one socket read.
    void Deliver(const std::string& records)
    {
        ASSERT_TRUE(m_server->SendRaw(records));
        ASSERT_TRUE(TlsTestServer::WaitUntil([&] { return m_client.WaitReadable(0) == 1; }));
    }

    std::unique_ptr<TlsTestServer> m_server;
    XSOCKET m_client;
};

TEST_P(TlsBufferingTest, RecordSplitOverTwoReadsIsDeliveredOnceAfterTheSecond)
{
    Connect();
    const std::string record = m_server->Seal("PRIVMSG #parlix :split record\r\n");
    Deliver(record.substr(0, 9));
    auto received = std::async(std::launch::async, [&] { return ReceiveOnce(m_client); });
    // The first piece has left the socket, yet nothing is delivered from half a record.
    ASSERT_TRUE(TlsTestServer::WaitUntil([&] { return m_client.WaitReadable(0) == 0; }));
    EXPECT_EQ(received.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    ASSERT_TRUE(m_server->SendRaw(record.substr(9)));
    EXPECT_EQ(received.get(), "PRIVMSG #parlix :split record\r\n");
}

// The server then closes its sending side: a Receive that went to the socket instead of the
// records it already holds would see that close.
TEST_P(TlsBufferingTest, TwoRecordsInOneReadAreDeliveredByTwoCallsWithoutAnotherRead)
{
    Connect();
    std::string records = m_server->Seal("first\r\n");
    records += m_server->Seal("second\r\n");
    Deliver(records);
    m_server->ShutdownWrite();
    EXPECT_EQ(ReceiveOnce(m_client), "first\r\n");
    EXPECT_EQ(ReceiveOnce(m_client), "second\r\n");
    EXPECT_EQ(ReceiveOnce(m_client), "<0>");
}

TEST_P(TlsBufferingTest, SmallCapacityDeliversARecordInSeveralCallsInOrder)
{
    Connect();
    const std::string text = ":irc.example.net 001 bob :Welcome to the network, bob\r\n";
    Deliver(m_server->Seal(text));
    m_server->ShutdownWrite();
    std::string joined;
    for (std::string piece = ReceiveOnce(m_client, 7); piece != "<0>"; piece = ReceiveOnce(m_client, 7)) {
        ASSERT_LE(piece.size(), 7u) << piece;
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

// TLS 1.2: with the server's ChangeCipherSpec and Finished; TLS 1.3: with its session ticket.
TEST_P(TlsBufferingTest, DataArrivingWithTheLastHandshakeMessageIsDeliveredFirst)
{
    Connect([](TlsTestServer& server) {
        std::string records = server.TakePending();
        records += server.Seal(":irc.example.net NOTICE * :hello\r\n");
        const bool sent = server.SendRaw(records);
        server.ShutdownWrite();
        return sent;
    });
    EXPECT_EQ(ReceiveOnce(m_client), ":irc.example.net NOTICE * :hello\r\n");
}

TEST_P(TlsBufferingTest, CloseNotificationDeliversItsDataThenZero)
{
    Connect();
    std::string records = m_server->Seal("ERROR :Closing link\r\n");
    records += m_server->CloseNotify();
    Deliver(records);
    EXPECT_EQ(ReceiveOnce(m_client), "ERROR :Closing link\r\n");
    EXPECT_EQ(ReceiveOnce(m_client), "<0>");
    EXPECT_EQ(ReceiveOnce(m_client), "<0>");
}

TEST_P(TlsBufferingTest, TamperedRecordIsAnError)
{
    Connect();
    std::string record = m_server->Seal("PING :x\r\n");
    record.back() = static_cast<char>(record.back() ^ 0x01);
    Deliver(record);
    EXPECT_EQ(ReceiveOnce(m_client), "<-1>");
}

INSTANTIATE_TEST_SUITE_P(Versions, TlsBufferingTest, testing::Values(TLS1_2_VERSION, TLS1_3_VERSION),
                         [](const auto& info) { return info.param == TLS1_2_VERSION ? "Tls12" : "Tls13"; });

}  // namespace
}  // namespace parlix::engine
