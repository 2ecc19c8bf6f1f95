// Waiting for a TLS 1.2 renegotiation: the receiving thread never waits for progress only it can
// make, and Close wakes a waiting sender at once. Both through the socket, and the first also
// through a session, whose PONG to a PING that came with a renegotiation must not stall it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/net/tls_channel.h"
#include "engine/net/xsocket.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "support/queue_dispatcher.h"
#include "support/tls_test_connection.h"
#include "support/tls_test_pki.h"
#include "support/tls_test_server.h"

namespace parlix::engine {
namespace {

using test::TlsTestServer;
using namespace std::chrono_literals;

// Longer than the test's own safety bound, so a wait for it shows as a failure, and short enough
// that a failing run still ends.
constexpr auto kLongWait = 25s;
constexpr auto kSafetyBound = 20s;

class TlsRenegotiationWaitTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_timeout = TlsChannel::HandshakeTimeout();
        TlsChannel::SetHandshakeTimeout(kLongWait);
        options.identity = &identity;
        options.maxVersion = TLS1_2_VERSION;
    }
    void TearDown() override { TlsChannel::SetHandshakeTimeout(m_timeout); }

    const test::TlsKeyPair identity = test::TlsTestPki::Instance().Issue();
    TlsTestServer::Options options;

private:
    std::chrono::milliseconds m_timeout{};
};

template <typename T>
bool ReadyInTime(std::future<T>& result)
{
    return result.wait_for(kSafetyBound) == std::future_status::ready;
}

// Keeps a promise at most once, at the latest when it goes.
struct Release {
    std::promise<void>& promise;
    bool kept = false;
    void Now()
    {
        if (!std::exchange(kept, true)) promise.set_value();
    }
    ~Release() { Now(); }
};

TEST_F(TlsRenegotiationWaitTest, ReceivingThreadDoesNotWaitForItselfAndCloseWakesSenders)
{
    TlsTestServer server(options);
    XSOCKET client;
    ASSERT_TRUE(test::ConnectAndHandshake(server, client, "localhost").server);
    // The server asks for a renegotiation and sends a line in the same flight. Reading the line
    // leaves the client's side half done: its hello is sent, the server's answer is never read.
    ASSERT_TRUE(server.StartRenegotiation());
    ASSERT_TRUE(server.SendRaw(server.Seal("PING :1\r\n")));

    std::promise<void> senderDone;
    auto receiver = std::async(std::launch::async, [&client, done = senderDone.get_future()] {
        char buffer[100];
        const int got = client.Receive(buffer, sizeof buffer);
        const std::string line(buffer, static_cast<std::size_t>(std::max(got, 0)));
        const int sent = client.Send("PONG :1\r\n");
        // Kept alive until the other sender is done, so that thread cannot get this one's id.
        done.wait();
        return line + std::to_string(sent);
    });
    // Lets the receiver end on every way out of this test, a failed assertion too, before its
    // future waits for it.
    Release release{senderDone};

    std::this_thread::sleep_for(100ms);  // not a time limit: lets the receiver read first
    auto sender = std::async(std::launch::async, [&] { return client.Send("PRIVMSG #a :waits\r\n"); });
    std::this_thread::sleep_for(100ms);  // not a time limit: lets the sender reach its wait
    client.Close();
    ASSERT_TRUE(ReadyInTime(sender)) << "Close did not wake the waiting sender";
    EXPECT_EQ(sender.get(), -1);
    release.Now();
    ASSERT_TRUE(ReadyInTime(receiver)) << "the receiving thread waited for its own progress";
    EXPECT_EQ(receiver.get(), "PING :1\r\n-1");
}

TEST_F(TlsRenegotiationWaitTest, SessionAnswersAPingThatCameWithARenegotiation)
{
    TlsTestServer server(options);
    std::string plain;
    bool ponged = false;
    std::thread serverSide([&] {
        if (!server.Accept() || !server.Handshake()) return;
        const auto readUntil = [&](const std::string& text) {
            while (plain.find(text) == std::string::npos) {
                const std::string more = server.ReadPlain(1);
                if (more.empty()) return false;
                plain += more;
            }
            return true;
        };
        if (!readUntil("NICK bob\r\n")) return;
        if (!server.StartRenegotiation() || !server.SendRaw(server.Seal("PING :reneg\r\n"))) return;
        // Reading on is what moves the renegotiation on; the PONG has to arrive meanwhile.
        ponged = readUntil("PONG :reneg\r\n");
        server.SendRaw(server.CloseNotify());
        server.ReadRawUntilClosed();
    });

    test::QueueDispatcher dispatcher;
    auto session = std::make_shared<SERVER>();
    session->host = u"localhost";
    session->port = server.Port();
    session->useTls = true;
    auto page = std::make_unique<ChatPageModel>(dispatcher);
    page->SetSession(session);
    page->SetIdentitySource([] { return settings::IdentityValues{u"bob", u"bobuser", u"Bob Example"}; });
    page->Connect();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page->HasSessionThread(); }));
    serverSide.join();
    EXPECT_TRUE(ponged) << plain;
    EXPECT_GE(server.Renegotiations(), 1);
}

}  // namespace
}  // namespace parlix::engine
