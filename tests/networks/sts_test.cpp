// Strict transport security against a real InspIRCd that announces a policy: a plain connection
// moves to TLS at once, the policy is kept, and while it holds the host is never reached in clear.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/ircv3/sts_policy.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "support/inspircd_services.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/stored_lines.h"
#include "support/temp_dir.h"
#include "support/tls_test_pki.h"

namespace parlix::engine {
namespace {

using settings::FormatUiMessage;
using settings::UiMessage;

class StsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::InspircdServices::Installed()) GTEST_SKIP() << "inspircd and atheme-services are not installed";
        test::TlsTestPki::Instance();
        m_previousData = settings::DataFolder();
        settings::SetDataFolder(m_data.Path());
    }
    void TearDown() override
    {
        if (page) page->CloseSession();
        page.reset();
        if (!m_previousData.empty()) settings::SetDataFolder(m_previousData);
    }
    // By name: a TLS server says how long its policy holds only to a client that named it
    // (SNI), which a client never does for an address.
    void Open(std::uint16_t port)
    {
        session = std::make_shared<SERVER>();
        session->host = u"localhost";
        session->port = port;
        page = std::make_unique<ChatPageModel>(dispatcher);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amy", u"Amy Pond"}; });
    }
    bool Shows(const std::u16string& text) const
    {
        for (const std::string& line : test::StoredTexts(session->lines)) {
            if (line.find(ToUtf8(text)) != std::string::npos) return true;
        }
        return false;
    }
    bool OverTls() const
    {
        const auto connection = session->Connection();
        return connection && connection->tlsReady;
    }

    test::TempDir m_data;
    std::filesystem::path m_previousData;
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    std::shared_ptr<SERVER> session;
    std::unique_ptr<ChatPageModel> page;
};

TEST_F(StsTest, PlainConnectionMovesToTlsAndThePolicyIsKept)
{
    test::InspircdServices::Options options;
    options.offerSts = true;
    test::InspircdServices network(options);
    ASSERT_TRUE(network.Running()) << network.Log();
    const std::u16string tlsPort = ToUtf16(std::to_string(network.TlsPort()));

    Open(network.Port());
    page->Connect();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; })) << network.Log();
    EXPECT_TRUE(Shows(FormatUiMessage(UiMessage::StsUpgrading, {tlsPort})));
    EXPECT_TRUE(OverTls());
    EXPECT_FALSE(session->useTls) << "the record itself is left as the user wrote it";
    // The TLS connection said for how long: the policy is in the data folder.
    EXPECT_NE(m_data.Read("sts_policies").find("localhost " + ToUtf8(tlsPort)), std::string::npos);
    page->CloseSession();
    page.reset();

    // A later session to the plain port goes to TLS straight away.
    Open(network.Port());
    page->Connect();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
    EXPECT_TRUE(Shows(FormatUiMessage(UiMessage::StsPolicyApplies, {tlsPort})));
    EXPECT_FALSE(Shows(FormatUiMessage(UiMessage::StsUpgrading, {tlsPort})));
    EXPECT_TRUE(OverTls());
}

// Under a policy, a TLS connection that fails is not followed by a plain one: the plain port,
// a listener that counts connections, never sees one.
TEST_F(StsTest, NoPlainFallbackWhileAPolicyHolds)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t plainPort = ntohs(address.sin_port);
    const std::uint16_t deadTlsPort = test::NgircdServer::FreePort();  // nothing listens there
    SharedStsPolicies().Renew("localhost", deadTlsPort, 3600, std::time(nullptr));

    Open(plainPort);
    page->Connect();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page->HasSessionThread() || session->Connection() == nullptr; }));
    dispatcher.DrainUntil([] { return false; }, 300);
    pollfd watched{listener, POLLIN, 0};
    EXPECT_EQ(::poll(&watched, 1, 0), 0) << "a plain connection was made";
    EXPECT_TRUE(Shows(FormatUiMessage(UiMessage::StsPolicyApplies, {ToUtf16(std::to_string(deadTlsPort))})));
    ::close(listener);
}

}  // namespace
}  // namespace parlix::engine
