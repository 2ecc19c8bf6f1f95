// The TLS client handshake: server certificate validation, stapled revocation responses, the
// client certificate it presents, and handshakes that never complete.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <future>
#include <string>

#include "engine/net/tls_channel.h"
#include "engine/net/xsocket.h"
#include "support/tls_test_connection.h"
#include "support/tls_test_pki.h"
#include "support/tls_test_server.h"

namespace parlix::engine {
namespace {

using test::LeafOptions;
using test::TlsTestPki;
using test::TlsTestServer;

// RevokedOtherCertificate staples a revocation that is genuine but names a different leaf, so it
// must not count against the server.
enum class Staple { None, Good, Revoked, RevokedOtherCertificate };

struct ValidationCase {
    const char* name;
    LeafOptions leaf;
    std::string host;
    Staple staple;
    bool accepted;
    int maxVersion = 0;  // the server's newest TLS version; 0 = the library's
};

// Either list may be empty; the OtherIpAddress row, for example, has an IP entry and no DNS name.
LeafOptions Names(std::vector<std::string> dns, std::vector<std::string> ips)
{
    LeafOptions options;
    options.dnsNames = std::move(dns);
    options.ipAddresses = std::move(ips);
    return options;
}

// Offsets in seconds, negative for the past: Valid(-2 * 86400, -86400) is a window that closed a
// day ago.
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

std::string StapledResponse(Staple staple, X509* leaf)
{
    const TlsTestPki& pki = TlsTestPki::Instance();
    switch (staple) {
    case Staple::None:
        return {};
    case Staple::Good:
        return pki.OcspResponse(leaf, false);
    case Staple::Revoked:
        return pki.OcspResponse(leaf, true);
    case Staple::RevokedOtherCertificate:
        // Issues a second leaf just for this response, so its revocation concerns a certificate
        // the server never presents.
        return pki.OcspResponse(pki.Issue().certificate.get(), true);
    }
    // Reached for no listed value; it gives the function a return on the path after the switch.
    return {};
}

void PrintTo(const ValidationCase& c, std::ostream* out)
{
    *out << c.name;
}

class TlsValidationTest : public testing::TestWithParam<ValidationCase> {};

// A rejected server never sees a byte in clear, not even from a Send that follows the failure.
TEST_P(TlsValidationTest, AcceptsOnlyValidTrustedMatchingUnrevokedServers)
{
    const ValidationCase& c = GetParam();
    // The options hold a pointer to this key pair, so it is declared before the server and
    // outlives it.
    const test::TlsKeyPair identity = TlsTestPki::Instance().Issue(c.leaf);
    TlsTestServer::Options options;
    options.identity = &identity;
    options.stapledResponse = StapledResponse(c.staple, identity.certificate.get());
    options.maxVersion = c.maxVersion;
    TlsTestServer server(options);
    XSOCKET client;

    const test::TlsHandshakeOutcome outcome = test::ConnectAndHandshake(server, client, c.host);

    EXPECT_EQ(outcome.client, c.accepted);
    EXPECT_EQ(client.tlsReady.load(), c.accepted);
    // Stays true after a rejection too; tlsReady is the flag that tells a finished handshake from
    // a failed one.
    EXPECT_TRUE(client.tlsOn.load());
    EXPECT_EQ(outcome.server, c.accepted);
    if (!c.accepted) {
        client.Send("NICK bob\r\n");
        // Closing gives ReadRawUntilClosed its end. It returns the raw bytes from the wire, so a
        // NICK sent in clear would be found as text.
        client.Close();
        EXPECT_EQ(server.ReadRawUntilClosed().find("NICK"), std::string::npos);
    }
}

// The wildcard *.example.net covers b.example.net but not a.b.example.net, and an address written
// as a DNS name does not match an IP literal. The stapled cases are repeated for TLS 1.2 because
// the response travels there in a message of its own, while TLS 1.3 carries it with the
// certificate.
const ValidationCase kValidationCases[] = {
    {"GoodCertificateByName", {}, "localhost", Staple::None, true},
    {"GoodCertificateByIpv4Literal", {}, "127.0.0.1", Staple::None, true},
    {"GoodCertificateByIpv6Literal", {}, "::1", Staple::None, true},
    {"WrongHostName", Names({"irc.example.net"}, {}), "localhost", Staple::None, false},
    {"WildcardCoversOneLabelOnly", Names({"*.example.net"}, {}), "a.b.example.net", Staple::None, false},
    {"IpLiteralNeedsAnIpEntryNotADnsName", Names({"127.0.0.1"}, {}), "127.0.0.1", Staple::None, false},
    {"OtherIpAddress", Names({}, {"127.0.0.2"}), "127.0.0.1", Staple::None, false},
    {"Expired", Valid(-2 * 86400, -86400), "localhost", Staple::None, false},
    {"NotYetValid", Valid(86400, 2 * 86400), "localhost", Staple::None, false},
    {"SelfSignedUntrusted", SelfSigned(), "localhost", Staple::None, false},
    {"StapledGoodResponse", {}, "localhost", Staple::Good, true},
    {"StapledRevokedResponse", {}, "localhost", Staple::Revoked, false},
    {"StapledRevokedResponseTls12", {}, "localhost", Staple::Revoked, false, TLS1_2_VERSION},
    {"StapledGoodResponseTls12", {}, "localhost", Staple::Good, true, TLS1_2_VERSION},
    {"StapledRevocationOfAnotherCertificateIsIgnored", {}, "localhost", Staple::RevokedOtherCertificate, true},
};

INSTANTIATE_TEST_SUITE_P(Certificates, TlsValidationTest, testing::ValuesIn(kValidationCases),
                         [](const auto& info) { return std::string(info.param.name); });

int YearOf(const ASN1_TIME* time)
{
    // tm_year counts from 1900. A time that cannot be converted gives 0, which matches no expected
    // year.
    std::tm parts{};
    return ASN1_TIME_to_tm(time, &parts) == 1 ? parts.tm_year + 1900 : 0;
}

std::string CommonName(X509* certificate)
{
    // Zeroed first, so a subject without a common name comes back as an empty string.
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
    return name;
}

TEST(TlsClientCertificateTest, EveryConnectionPresentsAFreshSelfSignedVelmoraCertificate)
{
    const test::TlsKeyPair identity = TlsTestPki::Instance().Issue();
    TlsTestServer::Options options;
    options.identity = &identity;
    options.requestClientCertificate = true;
    X509Ptr presented[2];
    for (X509Ptr& certificate : presented) {
        TlsTestServer server(options);
        XSOCKET client;
        ASSERT_TRUE(test::ConnectAndHandshake(server, client, "localhost").server);
        // Taken while the connection still exists; the server and client of this round are
        // destroyed at the end of the loop body.
        certificate = server.PeerCertificate();
        ASSERT_NE(certificate, nullptr);
    }

    std::time_t now = std::time(nullptr);
    std::tm today{};
    // UTC, as certificate times are, so the two years compared below agree around New Year in any
    // time zone.
    gmtime_r(&now, &today);
    for (const X509Ptr& certificate : presented) {
        EXPECT_EQ(CommonName(certificate.get()), "Velmora");
        EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(certificate.get()), X509_get_issuer_name(certificate.get())), 0);
        // Equal subject and issuer names alone do not prove self-signing; the signature also has
        // to verify with the certificate's own key.
        EXPECT_EQ(X509_verify(certificate.get(), X509_get0_pubkey(certificate.get())), 1);
        EXPECT_LE(X509_cmp_current_time(X509_get0_notBefore(certificate.get())), 0);
        // Fifty calendar years on: a certificate made in 2030 ends in 2080.
        EXPECT_EQ(YearOf(X509_get0_notAfter(certificate.get())), today.tm_year + 1900 + 50);
    }
    // EVP_PKEY_eq returns 1 only for equal keys, so this shows that the second connection did not
    // reuse the first one's key pair.
    EXPECT_NE(EVP_PKEY_eq(X509_get0_pubkey(presented[0].get()), X509_get0_pubkey(presented[1].get())), 1);
}

// What the server (or the user) does while the client waits in its handshake.
struct StalledCase {
    const char* name;
    // One hour in the cases where the peer or the user acts: the timeout then cannot be what ends
    // the handshake within the test's 20-second wait.
    std::chrono::milliseconds handshakeTimeout;
    std::function<void(TlsTestServer&, XSOCKET&)> interfere;
};

void PrintTo(const StalledCase& c, std::ostream* out)
{
    *out << c.name;
}

class TlsStalledHandshakeTest : public testing::TestWithParam<StalledCase> {
protected:
    // The timeout is set on the class, not on one connection, so it would carry over into later
    // tests. TearDown also runs after a failed assertion.
    void TearDown() override { TlsChannel::SetHandshakeTimeout(std::chrono::seconds(30)); }
};

// Each case must end the handshake as a failure, never leave the session thread waiting.
TEST_P(TlsStalledHandshakeTest, EndsAsAFailedConnection)
{
    const StalledCase& c = GetParam();
    // Called before the short timeout applies, so that any work done on first use is not counted
    // against the handshake.
    TlsTestPki::Instance();
    TlsChannel::SetHandshakeTimeout(c.handshakeTimeout);
    TlsTestServer server({});
    XSOCKET client;
    ASSERT_TRUE(client.Create(AF_INET));
    ASSERT_TRUE(client.ConnectByName("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());

    // StartTls blocks until the handshake ends, so it runs on its own thread while this one plays
    // the peer or the user.
    auto handshake = std::async(std::launch::async, [&] { return client.StartTls("localhost"); });
    c.interfere(server, client);

    // A safety bound only: a hung handshake fails the test instead of blocking the suite.
    ASSERT_EQ(handshake.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(handshake.get());
    EXPECT_FALSE(client.tlsReady.load());
}

const StalledCase kStalledCases[] = {
    {"SilentPeerRunsIntoTheTimeout", std::chrono::milliseconds(200), [](TlsTestServer&, XSOCKET&) {}},
    {"PeerClosesAfterTheClientHello", std::chrono::hours(1),
     [](TlsTestServer& server, XSOCKET&) {
         // Reading first makes sure the client's first handshake bytes have arrived, so the close
         // hits a client that is waiting for the answer.
         server.ReadRawSome();
         server.CloseConnection();
     }},
    {"PeerAnswersWithGarbage", std::chrono::hours(1),
     [](TlsTestServer& server, XSOCKET&) { server.SendRaw("NOTICE * :this is not TLS\r\n"); }},
    {"SocketClosedLocallyWhileWaiting", std::chrono::hours(1),
     [](TlsTestServer& server, XSOCKET& client) {
         server.ReadRawSome();
         // Closes the socket from this thread while the other is inside StartTls, which has to
         // notice and return false.
         client.Close();
     }},
};

INSTANTIATE_TEST_SUITE_P(Handshakes, TlsStalledHandshakeTest, testing::ValuesIn(kStalledCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::engine
