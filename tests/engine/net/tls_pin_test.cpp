// A server certificate trusted by its fingerprint: exactly that one is taken, whatever its chain,
// names and dates, and any other is refused with both fingerprints.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/net/tls_refusal.h"
#include "engine/net/xsocket.h"
#include "support/tls_test_connection.h"
#include "support/tls_test_pki.h"
#include "support/tls_test_server.h"

namespace parlix::engine {
namespace {

using test::TlsTestPki;
using test::TlsTestServer;

// Each row runs a handshake against its own server and hands the row's pin to ConnectAndHandshake.
// The first two rows differ in the pin alone, so it must be the pin that turns the refusal of the
// self-signed certificate into acceptance.
TEST(TlsPin, TakesExactlyThePinnedCertificate)
{
    test::LeafOptions selfSigned;
    selfSigned.selfSigned = true;
    selfSigned.dnsNames = {"irc.elsewhere.example"};
    selfSigned.validToSeconds = -60;  // expired too
    const test::TlsKeyPair pinned = TlsTestPki::Instance().Issue(selfSigned);
    const std::string fingerprint = Sha256Fingerprint(pinned.certificate.get());
    std::string plainHex;  // the same fingerprint in lower case, without colons
    for (const char c : fingerprint) {
        // The cast to unsigned char is needed because tolower is undefined for negative values. As
        // an example, "AB:0C" becomes "ab0c".
        if (c != ':') plainHex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const test::TlsKeyPair other = TlsTestPki::Instance().Issue();
    struct Row {
        const char* name;
        const test::TlsKeyPair* identity;
        std::string pin;
        bool accepted;
        TlsRefusalReason reason;
    };
    // The rows hold pointers to pinned and other, so both must outlive the loop.
    const Row rows[] = {
        {"UntrustedWithoutAPin", &pinned, "", false, TlsRefusalReason::SelfSigned},
        {"PinnedDespiteNameDateAndIssuer", &pinned, fingerprint, true, TlsRefusalReason::None},
        {"PinInAnyFormOfHex", &pinned, plainHex, true, TlsRefusalReason::None},
        {"AnotherValidCertificateIsRefused", &other, fingerprint, false, TlsRefusalReason::PinMismatch},
    };
    for (const Row& row : rows) {
        TlsTestServer::Options options;
        options.identity = row.identity;
        TlsTestServer server(options);
        XSOCKET client;
        const test::TlsHandshakeOutcome outcome = test::ConnectAndHandshake(server, client, "localhost", nullptr, row.pin);
        EXPECT_EQ(outcome.client, row.accepted) << row.name;
        // An accepted connection has no refusal to read, so the None in those rows is never
        // compared.
        if (row.accepted) continue;
        const TlsRefusal refusal = client.TlsRefusalInfo();
        EXPECT_EQ(refusal.reason, row.reason) << row.name;
        // The reported fingerprint is that of the certificate the server presented. In the last
        // row that is other, not the pinned one, which is checked separately below.
        EXPECT_EQ(refusal.fingerprint, Sha256Fingerprint(row.identity->certificate.get())) << row.name;
        if (row.reason == TlsRefusalReason::PinMismatch) {
            EXPECT_EQ(refusal.pinned, row.pin) << row.name;
        }
    }
}

}  // namespace
}  // namespace parlix::engine
