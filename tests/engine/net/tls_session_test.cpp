// A session with TLS on: it registers only over a verified connection, and a server whose
// certificate fails validation or whose chain is revoked never sees a byte of PASS, USER or NICK.
// When revocation could not be checked it registers and the server window says so. A refused
// certificate is told with the reason, the certificate's names and fingerprint, also in the
// connection bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/net/tls_refusal.h"
#include "engine/net/tls_revocation_cache.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "support/queue_dispatcher.h"
#include "support/stored_lines.h"
#include "support/tls_test_pki.h"
#include "support/tls_test_responder.h"
#include "support/tls_test_server.h"

namespace parlix::engine {
namespace {

using test::LeafOptions;
using test::TlsTestServer;

enum class Revocation {
    NothingNamed,         // the test CA's leaf names no revocation service
    ResponderDown,        // an intermediate and a leaf whose responder does not answer
    IntermediateRevoked,  // the test CA's CRL lists the intermediate
    IntermediateNotSent,  // the leaf is issued by an intermediate the server leaves out
};

struct SessionCase {
    const char* name;
    LeafOptions leaf;
    bool registers;
    Revocation revocation = Revocation::NothingNamed;
    const char* revocationLine = "";  // a part of the line shown about revocation; "" = none
    const char* refusal = "";         // the reason the refusal line gives; "" = no refusal
};

void PrintTo(const SessionCase& c, std::ostream* out)
{
    *out << c.name;
}

LeafOptions ForOtherHost()
{
    LeafOptions options;
    options.dnsNames = {"irc.example.net"};
    options.ipAddresses = {};
    return options;
}

LeafOptions Valid(long fromSeconds, long toSeconds)
{
    LeafOptions options;
    options.validFromSeconds = fromSeconds;
    options.validToSeconds = toSeconds;
    return options;
}

LeafOptions SelfSigned()
{
    LeafOptions options;
    options.selfSigned = true;
    return options;
}

class TlsSessionTest : public testing::TestWithParam<SessionCase> {};

TEST_P(TlsSessionTest, RegistersOnlyOverAVerifiedConnection)
{
    const SessionCase& c = GetParam();
    const test::TlsTestPki& pki = test::TlsTestPki::Instance();
    RevocationCache::Instance().Clear();
    test::TlsTestResponder responder;
    LeafOptions leaf = c.leaf;
    test::TlsKeyPair intermediate;
    if (c.revocation == Revocation::ResponderDown) {
        intermediate = pki.IssueIntermediate("Parlix Test Intermediate");
        leaf.issuer = &intermediate;
        leaf.revocation.ocsp = test::TlsTestResponder::UnusedUrl("/leaf.ocsp");
    } else if (c.revocation == Revocation::IntermediateNotSent) {
        intermediate = pki.IssueIntermediate("Parlix Test Intermediate");
        leaf.issuer = &intermediate;
    } else if (c.revocation == Revocation::IntermediateRevoked) {
        intermediate = pki.IssueIntermediate("Parlix Test Intermediate", {"", responder.Url("/ca.crl")});
        responder.Answer("/ca.crl", test::TlsTestPki::Crl(pki.Authority(), {intermediate.certificate.get()}));
        leaf.issuer = &intermediate;
    }
    const test::TlsKeyPair identity = pki.Issue(leaf);
    TlsTestServer::Options options;
    options.identity = &identity;
    if (intermediate.certificate && c.revocation != Revocation::IntermediateNotSent) {
        options.chain = {intermediate.certificate.get()};
    }
    TlsTestServer server(options);

    // The server reads the registration when its handshake succeeds, then ends the connection;
    // otherwise it keeps every raw byte the client sends until it closes.
    std::string plain;
    std::string raw;
    std::thread serverSide([&] {
        if (!server.Accept()) {
            return;
        }
        if (server.Handshake()) {
            const auto registered = [&] {
                const std::size_t nick = plain.find("NICK ");
                return nick != std::string::npos && plain.find("\r\n", nick) != std::string::npos;
            };
            while (!registered()) {
                const std::string more = server.ReadPlain(1);
                if (more.empty()) {
                    break;
                }
                plain += more;
            }
            server.SendRaw(server.CloseNotify());
        }
        raw = server.ReadRawUntilClosed();
    });

    test::QueueDispatcher dispatcher;
    auto page = std::make_unique<ChatPageModel>(dispatcher);
    auto session = std::make_shared<SERVER>();
    session->host = u"localhost";
    session->port = server.Port();
    session->useTls = true;
    session->password = u"hunter2";
    page->SetSession(session);
    page->SetIdentitySource([] { return settings::IdentityValues{u"bob", u"bobuser", u"Bob Example"}; });
    page->Connect();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page->HasSessionThread(); }));
    serverSide.join();

    if (c.registers) {
        EXPECT_NE(plain.find("PASS hunter2\r\n"), std::string::npos) << plain;
        EXPECT_NE(plain.find("USER bobuser 0 * :Bob Example\r\n"), std::string::npos) << plain;
        EXPECT_NE(plain.find("NICK bob\r\n"), std::string::npos) << plain;
    } else {
        EXPECT_EQ(plain, "");
    }
    for (const char* secret : {"PASS", "hunter2", "USER", "NICK"}) {
        EXPECT_EQ(raw.find(secret), std::string::npos) << secret << " in clear";
    }
    std::string revocationLines;
    for (const std::string& line : test::StoredTexts(session->lines)) {
        if (line.find("Certificate revo") != std::string_view::npos) {
            revocationLines += std::string(line) + "\n";
        }
    }
    if (std::string_view(c.revocationLine).empty()) {
        EXPECT_EQ(revocationLines, "");
    } else {
        EXPECT_NE(revocationLines.find(c.revocationLine), std::string::npos) << revocationLines;
    }

    const std::string refused = "Secure connection to localhost:" + std::to_string(server.Port()) + " refused: ";
    const std::string shown = session->lines.JoinedUtf8();
    if (std::string_view(c.refusal).empty()) {
        EXPECT_EQ(shown.find(refused), std::string::npos) << shown;
        EXPECT_EQ(page->ConnectionProblem(), u"");
        return;
    }
    EXPECT_NE(shown.find(refused + c.refusal + "\r\n"), std::string::npos) << shown;
    EXPECT_EQ(ToUtf8(page->ConnectionProblem()), refused + c.refusal);
    // The certificate the server presented, so the user can compare it with what they expect.
    const std::string fingerprint = Sha256Fingerprint(identity.certificate.get());
    ASSERT_EQ(fingerprint.size(), 32u * 3 - 1);
    EXPECT_NE(shown.find("Certificate: subject CN="), std::string::npos) << shown;
    EXPECT_NE(shown.find(", issuer CN="), std::string::npos) << shown;
    EXPECT_NE(shown.find("SHA-256 " + fingerprint), std::string::npos) << shown;
}

const SessionCase kSessionCases[] = {
    {"TrustedCertificateForTheHost", {}, true, Revocation::NothingNamed,
     "Certificate revocation could not be checked: localhost: it names no revocation service"},
    {"CertificateForAnotherHost", ForOtherHost(), false, Revocation::NothingNamed, "",
     "the certificate is made out for another host name"},
    {"ExpiredCertificate", Valid(-2 * 86400, -86400), false, Revocation::NothingNamed, "", "the certificate has expired"},
    {"CertificateNotValidYet", Valid(86400, 2 * 86400), false, Revocation::NothingNamed, "",
     "the certificate is not valid yet"},
    {"SelfSignedCertificate", SelfSigned(), false, Revocation::NothingNamed, "", "the certificate is self-signed"},
    {"IssuerUnknown", {}, false, Revocation::IntermediateNotSent, "", "the certificate's issuer is not trusted"},
    {"RevocationResponderDown", {}, true, Revocation::ResponderDown,
     "Certificate revocation could not be checked: localhost: no answer from http://127.0.0.1:"},
    {"RevokedIntermediate", {}, false, Revocation::IntermediateRevoked, "Certificate revoked: Parlix Test Intermediate",
     "the certificate has been revoked"},
};

INSTANTIATE_TEST_SUITE_P(Sessions, TlsSessionTest, testing::ValuesIn(kSessionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::engine
