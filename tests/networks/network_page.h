// A chat page whose session talks to the private InspIRCd network as amy, for the suites that
// test what such a network offers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/settings_store.h"
#include "support/inspircd_services.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/stored_lines.h"
#include "support/temp_dir.h"
#include "support/tls_test_pki.h"

namespace parlix::test {

using engine::ChatPageModel;
using engine::SERVER;

class NetworkPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!InspircdServices::Installed()) GTEST_SKIP() << "inspircd and atheme-services are not installed";
        TlsTestPki::Instance();  // trusted before the first TLS connection
        m_previousData = settings::DataFolder();
        settings::SetDataFolder(m_data.Path());
    }
    void TearDown() override
    {
        if (page) page->CloseSession();
        page.reset();
        if (!m_previousData.empty()) settings::SetDataFolder(m_previousData);
    }

    // A page for a session to the network's plain or TLS port, as amy.
    void Prepare(const InspircdServices& network, bool tls)
    {
        ASSERT_TRUE(network.Running()) << network.Log();
        session->host = u"127.0.0.1";
        session->port = tls ? network.TlsPort() : network.Port();
        session->useTls = tls;
        page = std::make_unique<ChatPageModel>(dispatcher);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amy", u"Amy Pond"}; });
    }
    bool Register()
    {
        page->Connect();
        return dispatcher.DrainUntil([&] { return session->registration == 2; });
    }
    bool ServerWindowShows(const std::u16string& text)
    {
        for (const std::string& line : StoredTexts(session->lines)) {
            if (line.find(engine::ToUtf8(text)) != std::string::npos) return true;
        }
        return false;
    }

    TempDir m_data;
    std::filesystem::path m_previousData;
    QueueDispatcher dispatcher;
    RecordingChatView view;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::unique_ptr<ChatPageModel> page;
};

}  // namespace parlix::test
