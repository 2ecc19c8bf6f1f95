// Our session against a real InspIRCd with Atheme services: registration through the capability
// exchange, the SASL logins (PLAIN, certificate), and a conversation with a second client.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/challenge_signature.h"
#include "engine/net/persistent_certificate.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "network_page.h"
#include "support/inspircd_services.h"
#include "support/queue_dispatcher.h"
#include "support/raw_irc_client.h"
#include "support/recording_chat_view.h"
#include "support/stored_lines.h"
#include "support/temp_dir.h"
#include "support/tls_test_pki.h"

namespace parlix::engine {
namespace {

using settings::FormatUiMessage;
using settings::UiMessage;

class ServicesLoginTest : public test::NetworkPageTest {};

TEST_F(ServicesLoginTest, RegistersThroughTheCapabilityExchange)
{
    test::InspircdServices network;
    ASSERT_NO_FATAL_FAILURE(Prepare(network, false));
    ASSERT_TRUE(Register());
    for (const char* capability : {"multi-prefix", "server-time", "message-tags", "batch"}) {
        EXPECT_TRUE(session->HasCapability(capability)) << capability;
    }
    // No login was asked for: none is made, and nothing is said about one.
    EXPECT_FALSE(ServerWindowShows(FormatUiMessage(UiMessage::SaslNotOffered)));
}

// Each login as the services know it: over TLS the right password, a wrong one (registration
// goes on without a login) and the record's own certificate registered by its fingerprint;
// without TLS the challenge login with that certificate's key, registered as the account's key.
TEST_F(ServicesLoginTest, LogsInWithPasswordOrCertificate)
{
    const std::filesystem::path folder = CertificatesFolder(m_data.Path());
    const PersistentCertificate own = LoadOrCreateCertificate(folder, u"");
    ASSERT_TRUE(own.certificate);
    test::InspircdServices::Options options;
    options.accounts = {{"alice", "wonderland7", "", ""},
                        {"carol", "unused-password", FingerprintHex(*own.certificate), ""},
                        {"dave", "unused-password", "", ChallengePublicKey(*own.certificate)}};
    test::InspircdServices network(options);

    struct Row {
        const char* name;
        std::u16string account;
        std::u16string password;
        bool external;
        bool tls;
        std::u16string told;
    };
    const Row rows[] = {
        {"Password", u"alice", u"wonderland7", false, true, FormatUiMessage(UiMessage::SaslLoggedIn, {u"alice"})},
        {"WrongPassword", u"alice", u"not-it", false, true, FormatUiMessage(UiMessage::SaslFailed)},
        {"Certificate", u"", u"", true, true, FormatUiMessage(UiMessage::SaslLoggedIn, {u"carol"})},
        {"KeyChallengeWithoutTls", u"dave", u"", true, false, FormatUiMessage(UiMessage::SaslLoggedIn, {u"dave"})},
    };
    for (const Row& row : rows) {
        session = std::make_shared<SERVER>();
        ASSERT_NO_FATAL_FAILURE(Prepare(network, row.tls));
        session->saslAccount = row.account;
        session->saslPassword = row.password;
        session->saslExternal = row.external;
        if (row.external) session->certificateFile = own.fileName;
        ASSERT_TRUE(Register()) << row.name << "\n" << network.Log();
        EXPECT_TRUE(ServerWindowShows(row.told)) << row.name << "\n" << ::testing::PrintToString(test::StoredTexts(session->lines));
        page->CloseSession();
        page.reset();
    }
}

TEST_F(ServicesLoginTest, TalksWithASecondClient)
{
    test::InspircdServices network;
    ASSERT_NO_FATAL_FAILURE(Prepare(network, false));
    ASSERT_TRUE(Register());
    SendProtocolLine(*session, std::string_view("JOIN #parlix"));
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->FindChannel(u"#parlix") != nullptr; }));

    test::RawIrcClient bob(network.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    bob.Send("JOIN #parlix");
    bob.Send("PRIVMSG #parlix :hello amy");
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        const auto channel = session->FindChannel(u"#parlix");
        for (const std::string& line : test::StoredTexts(channel->lines)) {
            if (line.find("hello amy") != std::string::npos) return true;
        }
        return false;
    }));
    SendProtocolLine(*session, std::string_view("PRIVMSG #parlix :hi bob"));
    EXPECT_NE(bob.WaitFor("PRIVMSG #parlix :hi bob").find(":amy!"), std::string::npos);
}

}  // namespace
}  // namespace parlix::engine
