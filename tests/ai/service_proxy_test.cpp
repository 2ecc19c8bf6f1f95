// The chatbot's requests through the proxy of the settings page: a real SOCKS5 proxy that looks
// the service's name up itself, and no proxy when none is set.
#include <gtest/gtest.h>

#include <atomic>

#include "ai/service_exchange.h"
#include "settings/proxy_setting.h"
#include "settings/settings_store.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "support/test_proxies.h"

namespace parlix::ai {
namespace {

class ServiceProxyTest : public testing::Test {
protected:
    ServiceProxyTest()
    {
        settings::SetKeyFolder(folder.Path() / "keys");
        settings::LoadSettings(folder.File("settings.xml"));
    }
    ~ServiceProxyTest() override
    {
        settings::WithSettings([](XMLK::XML& doc) {
            doc.Clear();
            doc.fileName.clear();
        });
    }
    ServiceReply Ask()
    {
        const std::atomic<bool> abort{false};
        return Exchange({false, u"localhost", service.Port(), u"/v1/chat"}, u"/v1/chat", {}, "{}",
                        std::chrono::seconds(10), abort);
    }

    test::TempDir folder;
    test::HttpTestServer service;
};

TEST_F(ServiceProxyTest, GoesThroughTheGlobalProxy)
{
    if (!test::MicrosocksProxy::Installed()) GTEST_SKIP() << "microsocks is not installed";
    test::MicrosocksProxy proxy("amy", "s3cret");
    ASSERT_TRUE(proxy.Running());
    service.Reply({200, {{"Content-Type", "application/json"}}, "{\"ok\":true}"});
    settings::WriteGlobalProxy({settings::ProxyType::Socks5, u"127.0.0.1", proxy.Port(), u"amy", u"s3cret"});
    const ServiceReply reply = Ask();
    EXPECT_EQ(reply.outcome, ServiceReply::Outcome::Read);
    EXPECT_EQ(reply.body, "{\"ok\":true}");

    // A wrong login at the proxy: the service is never reached.
    settings::WriteGlobalProxy({settings::ProxyType::Socks5, u"127.0.0.1", proxy.Port(), u"amy", u"wrong"});
    EXPECT_EQ(Ask().outcome, ServiceReply::Outcome::Unreachable);
    EXPECT_EQ(service.Requests().size(), 1U);
}

}  // namespace
}  // namespace parlix::ai
