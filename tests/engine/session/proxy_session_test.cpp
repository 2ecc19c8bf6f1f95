// Sessions through proxies to a real ngircd: registered through SOCKS5 and HTTP CONNECT, TLS
// checked against the server's name (not the proxy's), and a proxy that fails says why.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/xsocket.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/ui_messages.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/stored_lines.h"
#include "support/temp_dir.h"
#include "support/test_proxies.h"
#include "support/tls_ngircd_config.h"
#include "support/tls_test_pki.h"

namespace parlix::engine {
namespace {

using settings::FormatUiMessage;
using settings::UiMessage;

class ProxySessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::TlsTestPki::Instance();
        ASSERT_TRUE(ircd.Running()) << ircd.Log();
    }
    // Connects session through proxy and waits until it is welcomed or the connection ended.
    bool Register(const std::u16string& host, int port, bool tls, const Proxy& proxy)
    {
        session = std::make_shared<SERVER>();
        session->host = host;
        session->port = port;
        session->useTls = tls;
        session->proxy = proxy;
        page = std::make_unique<ChatPageModel>(dispatcher);
        page->SetSession(session);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amy", u"Amy Pond"}; });
        page->Connect();
        dispatcher.DrainUntil([&] { return session->registration == 2 || !page->HasSessionThread(); });
        return session->registration == 2;
    }
    std::string ServerLines() const
    {
        std::string all;
        for (const std::string& line : test::StoredTexts(session->lines)) all += line + "\n";
        return all;
    }

    test::TempDir certificates;
    std::uint16_t tlsPort = test::NgircdServer::FreePort();
    test::NgircdServer ircd{{test::TlsNgircdSection(certificates, tlsPort)}};
    test::QueueDispatcher dispatcher;
    std::shared_ptr<SERVER> session;
    std::unique_ptr<ChatPageModel> page;
};

TEST_F(ProxySessionTest, RegistersThroughSocks5)
{
    if (!test::MicrosocksProxy::Installed()) GTEST_SKIP() << "microsocks is not installed";
    test::MicrosocksProxy proxy("amy", "s3cret");
    ASSERT_TRUE(proxy.Running());
    EXPECT_TRUE(Register(u"localhost", ircd.Port(), false, {ProxyKind::Socks5, "127.0.0.1", proxy.Port(), "amy", "s3cret"}))
        << ServerLines();
}

// The proxy alone knows the name, and the server's certificate is for "localhost": the session
// only gets in when the name goes to the proxy and TLS checks the server's name.
TEST_F(ProxySessionTest, TlsThroughHttpConnectChecksTheServersName)
{
    test::HttpConnectProxy proxy({{"localhost", tlsPort}, {"irc.only-the-proxy.invalid", tlsPort}});
    const Proxy settings{ProxyKind::HttpConnect, "127.0.0.1", proxy.Port(), "", ""};
    ASSERT_TRUE(Register(u"localhost", tlsPort, true, settings)) << ServerLines();
    EXPECT_TRUE(session->Connection()->tlsReady.load());
    page.reset();
    // The same server under a name its certificate does not hold is refused.
    EXPECT_FALSE(Register(u"irc.only-the-proxy.invalid", tlsPort, true, settings));
}

TEST_F(ProxySessionTest, AFailingProxySaysWhy)
{
    test::HttpConnectProxy refusing({}, test::HttpConnectProxy::Behaviour::Refuse);
    EXPECT_FALSE(Register(u"localhost", ircd.Port(), false, {ProxyKind::HttpConnect, "127.0.0.1", refusing.Port(), "", ""}));
    const std::u16string where = u"127.0.0.1:" + ToUtf16(std::to_string(refusing.Port()));
    EXPECT_NE(ServerLines().find(ToUtf8(FormatUiMessage(UiMessage::ProxyTargetRefused, {where, u"403 Forbidden"}))),
              std::string::npos)
        << ServerLines();

    const std::uint16_t nobody = test::NgircdServer::FreePort();
    EXPECT_FALSE(Register(u"localhost", ircd.Port(), false, {ProxyKind::Socks5, "127.0.0.1", nobody, "", ""}));
    EXPECT_NE(ServerLines().find(ToUtf8(FormatUiMessage(UiMessage::ProxyUnreachable,
                                                        {u"127.0.0.1:" + ToUtf16(std::to_string(nobody))}))),
              std::string::npos)
        << ServerLines();
}

}  // namespace
}  // namespace parlix::engine
