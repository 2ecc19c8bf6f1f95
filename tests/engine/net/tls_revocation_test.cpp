// Revocation of the server's whole chain (test CA, intermediate, leaf): answers from a loopback
// OCSP responder and CRL distribution point, what counts as no answer, the cache, time-outs and
// a Close during a fetch.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/tls_revocation_cache.h"
#include "engine/net/tls_revocation_check.h"
#include "engine/net/xsocket.h"
#include "support/tls_test_connection.h"
#include "support/tls_test_pki.h"
#include "support/tls_test_responder.h"
#include "support/tls_test_server.h"
#include "support/ui_language.h"

namespace parlix::engine {
namespace {

using namespace std::chrono_literals;
using test::TlsKeyPair;
using test::TlsTestPki;
using test::TlsTestResponder;
using test::TlsTestServer;

// Which revocation services the certificates name; with down they point where nothing listens.
struct Services {
    bool leafOcsp = false;
    bool leafCrl = false;
    bool caOcsp = false;
    bool caCrl = false;
    bool down = false;
};

// The leaf is issued by the intermediate, and the intermediate by the test CA. Server options
// borrow raw pointers into this struct, so a Chain has to outlive the server that presents it.
struct Chain {
    TlsKeyPair intermediate;
    TlsKeyPair leaf;
};

// What one connection attempt showed, copied out before its server and socket go.
struct Handshake {
    bool accepted = false;
    std::string note;
    // Looked for only after a refusal, so it stays false for an accepted connection.
    bool clearTextReachedServer = false;
};

// Each path is used twice: in the URL written into a certificate, and as the key under which the
// responder answers, ignores and counts requests. Both uses must agree or the check would ask for
// something the test never set up.
constexpr const char* kLeafOcsp = "/leaf.ocsp";
constexpr const char* kLeafCrl = "/leaf.crl";
constexpr const char* kCaOcsp = "/ca.ocsp";
constexpr const char* kCaCrl = "/ca.crl";

// Deliberately not derived from testing::Test: the two classes below combine it with TestWithParam
// or Test, and a second Test base would make them ambiguous to GoogleTest.
class TlsRevocationFixture {
protected:
    TlsRevocationFixture()
    {
        // The cache is shared by the whole process, so an answer left by an earlier test could
        // replace a fetch that this one expects.
        RevocationCache::Instance().Clear();
        // The first limit bounds one fetch and the second the whole check of a chain. Tests that
        // need other limits set them again before they connect.
        SetRevocationTimeouts({1s, 2s});
    }
    ~TlsRevocationFixture()
    {
        SetRevocationTimeouts({});
        RevocationCache::Instance().Clear();
    }

    // Gives an empty string for a service that is not to be named. A named one gets the live
    // responder's URL, or with down a URL where nothing listens.
    std::string Url(bool named, const char* path, bool down) const
    {
        if (!named) {
            return {};
        }
        return down ? TlsTestResponder::UnusedUrl(path) : m_responder.Url(path);
    }

    // Builds the chain from the top down, because the leaf is signed with the intermediate's key
    // and so needs it finished first. The certificates carry the responder's URLs, which ties a
    // chain to this fixture's m_responder.
    Chain MakeChain(const Services& services) const
    {
        const TlsTestPki& pki = TlsTestPki::Instance();
        Chain chain;
        chain.intermediate = pki.IssueIntermediate(
            "Parlix Test Intermediate",
            {Url(services.caOcsp, kCaOcsp, services.down), Url(services.caCrl, kCaCrl, services.down)});
        test::LeafOptions leaf;
        leaf.issuer = &chain.intermediate;
        leaf.revocation = {Url(services.leafOcsp, kLeafOcsp, services.down), Url(services.leafCrl, kLeafCrl, services.down)};
        chain.leaf = pki.Issue(leaf);
        return chain;
    }

    // Makes a new server and a new socket on each call, so the process-wide cache is what
    // successive connections of one test have in common. The staple is passed on as the server's
    // OCSP response for the leaf.
    static Handshake Connect(const Chain& chain, const std::string& stapled = {})
    {
        TlsTestServer::Options options;
        options.identity = &chain.leaf;
        options.chain = {chain.intermediate.certificate.get()};
        options.stapledResponse = stapled;
        TlsTestServer server(options);
        XSOCKET client;
        Handshake result;
        // Both the handshake's outcome and the socket's own tlsReady must say yes; one without the
        // other counts as refused.
        result.accepted = test::ConnectAndHandshake(server, client, "localhost").client && client.tlsReady;
        result.note = client.TlsRevocationNote();
        if (!result.accepted) {
            // A rejected server never sees a byte in clear.
            client.Send("NICK bob\r\n");
            // Has to come before the read below, which goes on until the client has closed.
            client.Close();
            result.clearTextReachedServer = server.ReadRawUntilClosed().find("NICK") != std::string::npos;
        }
        return result;
    }

    // Belongs to one test, so the request counts start at zero each time.
    TlsTestResponder m_responder;
};

// What the responder serves for a chain, and the staple the server sends.
struct RevocationCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    Services services;
    // Receives the chain because answers have to be made for certificates that exist only once the
    // test runs. Null leaves the responder without prepared answers.
    std::function<void(TlsTestResponder&, const Chain&)> serve;
    std::function<std::string(const Chain&)> staple;
    bool accepted;
    const char* note;  // a part of the note; "" = no note at all
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const RevocationCase& c, std::ostream* out)
{
    *out << c.name;
}

class TlsRevocationTest : public TlsRevocationFixture, public testing::TestWithParam<RevocationCase> {};

// The order matters: the certificates come first, then the answers made for them, then the
// connection that fetches those answers. An uncheckable chain is still accepted, so the note is
// what tells it from a verified one.
TEST_P(TlsRevocationTest, RejectsARevokedChainAndNotesWhatCouldNotBeChecked)
{
    const RevocationCase& c = GetParam();
    const Chain chain = MakeChain(c.services);
    if (c.serve) {
        c.serve(m_responder, chain);
    }

    const Handshake result = Connect(chain, c.staple ? c.staple(chain) : std::string());

    EXPECT_EQ(result.accepted, c.accepted);
    EXPECT_FALSE(result.clearTextReachedServer);
    // The empty case needs its own comparison, since a search for an empty text succeeds in any
    // string and would let an unexpected note pass.
    if (std::string(c.note).empty()) {
        EXPECT_EQ(result.note, "");
    } else {
        EXPECT_NE(result.note.find(c.note), std::string::npos) << result.note;
    }
}

// The intermediate is passed as issuer, as it issued the leaf. A signer is given where the answer
// should come from someone else, as in the cases with Stranger.
std::string LeafOcsp(const Chain& chain, bool revoked, const TlsKeyPair* signer = nullptr)
{
    return TlsTestPki::Instance().OcspResponse(chain.leaf.certificate.get(), chain.intermediate, revoked, signer);
}

// One step higher than LeafOcsp: the certificate asked about is the intermediate, and its issuer
// is the test CA.
std::string CaOcsp(const Chain& chain, bool revoked)
{
    const TlsTestPki& pki = TlsTestPki::Instance();
    return pki.OcspResponse(chain.intermediate.certificate.get(), pki.Authority(), revoked);
}

// A CRL lists only what is revoked, so a good leaf is expressed by an empty list, not by a missing
// CRL.
std::string LeafCrl(const Chain& chain, bool revoked, const TlsKeyPair* signer = nullptr)
{
    return TlsTestPki::Crl(chain.intermediate, revoked ? std::vector{chain.leaf.certificate.get()} : std::vector<X509*>{}, signer);
}

std::string CaCrl(const Chain& chain, bool revoked)
{
    const TlsTestPki& pki = TlsTestPki::Instance();
    return TlsTestPki::Crl(pki.Authority(), revoked ? std::vector{chain.intermediate.certificate.get()} : std::vector<X509*>{});
}

// A self-signed identity outside the test chain. It is made once, at the first call, and lives
// until the process ends, so its address can be handed out as a signer.
const TlsKeyPair& Stranger()
{
    static const TlsKeyPair stranger = [] {
        test::LeafOptions options;
        options.selfSigned = true;
        return TlsTestPki::Instance().Issue(options);
    }();
    return stranger;
}

const Services kOcspBoth{.leafOcsp = true, .caOcsp = true};
const Services kCrlBoth{.leafCrl = true, .caCrl = true};
const Services kLeafOcspCaCrl{.leafOcsp = true, .caCrl = true};
const Services kEverything{.leafOcsp = true, .leafCrl = true, .caOcsp = true, .caCrl = true};

// The certificate work sits inside the lambdas, so it happens while a test runs and not while this
// table is initialised.
const RevocationCase kRevocationCases[] = {
    {"GoodChainByOcsp", kOcspBoth,
     [](TlsTestResponder& r, const Chain& c) {
         r.Answer(kLeafOcsp, LeafOcsp(c, false));
         r.Answer(kCaOcsp, CaOcsp(c, false));
     },
     nullptr, true, ""},
    {"GoodChainByCrl", kCrlBoth,
     [](TlsTestResponder& r, const Chain& c) {
         r.Answer(kLeafCrl, LeafCrl(c, false));
         r.Answer(kCaCrl, CaCrl(c, false));
     },
     nullptr, true, ""},
    {"RevokedLeafByOcsp", kOcspBoth,
     [](TlsTestResponder& r, const Chain& c) {
         r.Answer(kLeafOcsp, LeafOcsp(c, true));
         r.Answer(kCaOcsp, CaOcsp(c, false));
     },
     nullptr, false, "Certificate revoked: localhost"},
    {"RevokedIntermediateByCrl", kLeafOcspCaCrl,
     [](TlsTestResponder& r, const Chain& c) {
         r.Answer(kLeafOcsp, LeafOcsp(c, false));
         // The leaf's answer is good, so the refusal can only come from the intermediate: the
         // check must go on up the chain.
         r.Answer(kCaCrl, CaCrl(c, true));
     },
     nullptr, false, "Certificate revoked: Parlix Test Intermediate"},
    {"RevokedLeafByCrlWhenTheResponderFails", kEverything,
     [](TlsTestResponder& r, const Chain& c) {
         // An unreadable OCSP answer must lead on to the CRL, which here lists the leaf. A check
         // that stopped at the first service would accept the chain with a note.
         r.Answer(kLeafOcsp, "garbage");
         r.Answer(kLeafCrl, LeafCrl(c, true));
         r.Answer(kCaOcsp, CaOcsp(c, false));
     },
     nullptr, false, "Certificate revoked: localhost"},
    {"ServicesDownPassWithANote", Services{.leafOcsp = true, .leafCrl = true, .caOcsp = true, .caCrl = true, .down = true},
     nullptr, nullptr, true, "Certificate revocation could not be checked: localhost: no answer from http://127.0.0.1:"},
    {"GarbageAnswersPassWithANote", kEverything,
     [](TlsTestResponder& r, const Chain&) {
         for (const char* path : {kLeafOcsp, kLeafCrl, kCaOcsp, kCaCrl}) {
             r.Answer(path, "this is not DER");
         }
     },
     nullptr, true, "unreadable answer"},
    {"RevokedByAnOcspAnswerSignedByAStrangerIsNoAnswer", kOcspBoth,
     [](TlsTestResponder& r, const Chain& c) {
         // The answer says revoked, yet the connection is accepted: without a signature from the
         // right issuer it counts for nothing, in either direction.
         r.Answer(kLeafOcsp, LeafOcsp(c, true, &Stranger()));
         r.Answer(kCaOcsp, CaOcsp(c, false));
     },
     nullptr, true, "unusable answer from http://127.0.0.1:"},
    {"LeafCrlSignedByAStrangerIsNoAnswer", Services{.leafCrl = true, .caCrl = true},
     [](TlsTestResponder& r, const Chain& c) {
         r.Answer(kLeafCrl, LeafCrl(c, true, &Stranger()));
         r.Answer(kCaCrl, CaCrl(c, false));
     },
     nullptr, true, "CRL not signed by the issuer"},
    {"CertificatesNamingNoServicePassWithANote", Services{}, nullptr, nullptr, true, "names no revocation service"},
    {"StapledGoodLeafStillChecksTheIntermediate", kLeafOcspCaCrl,
     [](TlsTestResponder& r, const Chain& c) { r.Answer(kCaCrl, CaCrl(c, true)); },
     [](const Chain& c) { return LeafOcsp(c, false); }, false, "Certificate revoked: Parlix Test Intermediate"},
    {"StapledRevokedLeafFailsWhateverTheResponderSays", kOcspBoth,
     [](TlsTestResponder& r, const Chain& c) {
         // The responder calls the leaf good while the staple calls it revoked; the staple has to
         // win.
         r.Answer(kLeafOcsp, LeafOcsp(c, false));
         r.Answer(kCaOcsp, CaOcsp(c, false));
     },
     [](const Chain& c) { return LeafOcsp(c, true); }, false, "Certificate revoked: localhost"},
};

INSTANTIATE_TEST_SUITE_P(Chains, TlsRevocationTest, testing::ValuesIn(kRevocationCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TlsRevocationBehaviourTest : public TlsRevocationFixture, public testing::Test {};

TEST_F(TlsRevocationBehaviourTest, VerifiedAnswersAreReusedByLaterConnections)
{
    const Chain chain = MakeChain(kLeafOcspCaCrl);
    m_responder.Answer(kLeafOcsp, LeafOcsp(chain, false));
    m_responder.Answer(kCaCrl, CaCrl(chain, false));

    for (int connection = 0; connection < 3; ++connection) {
        ASSERT_TRUE(Connect(chain).accepted) << connection;
    }

    // Three connections but one request for each path: the second and third use the stored OCSP
    // status and the stored CRL.
    EXPECT_EQ(m_responder.Requests(kLeafOcsp), 1);
    EXPECT_EQ(m_responder.Requests(kCaCrl), 1);
}

TEST_F(TlsRevocationBehaviourTest, AnswersThatCouldNotBeUsedAreAskedForAgain)
{
    const Chain chain = MakeChain(kOcspBoth);
    m_responder.Answer(kLeafOcsp, LeafOcsp(chain, false, &Stranger()));
    m_responder.Answer(kCaOcsp, "garbage");

    EXPECT_TRUE(Connect(chain).accepted);
    EXPECT_TRUE(Connect(chain).accepted);

    // Two connections, two requests for each path. Keeping a failed answer would hide a responder
    // that has recovered.
    EXPECT_EQ(m_responder.Requests(kLeafOcsp), 2);
    EXPECT_EQ(m_responder.Requests(kCaOcsp), 2);
}

// The lead words follow the UI's language, also for a revocation found inside the handshake;
// what the check found stays as it is.
TEST_F(TlsRevocationBehaviourTest, NotesSpeakTheUiLanguage)
{
    const test::ScopedUiLanguage german(u"7");
    const Chain revoked = MakeChain(kOcspBoth);
    m_responder.Answer(kLeafOcsp, LeafOcsp(revoked, false));
    m_responder.Answer(kCaOcsp, CaOcsp(revoked, false));
    EXPECT_EQ(Connect(revoked, LeafOcsp(revoked, true)).note, "Zertifikat gesperrt: localhost");

    // Neither certificate names a service, so the note lists both, leaf first, with a semicolon
    // between them.
    const Chain unchecked = MakeChain(Services{});
    EXPECT_EQ(Connect(unchecked).note,
              "Der Sperrstatus des Zertifikats konnte nicht geprüft werden: localhost: it names no revocation service; "
              "Parlix Test Intermediate: it names no revocation service");
}

TEST_F(TlsRevocationBehaviourTest, ASilentResponderCostsOneFetchTimeOutAndIsNoted)
{
    // The whole check may take 10 s, so finishing within the 8 s asserted below shows that the 200
    // ms fetch limit ended the wait.
    SetRevocationTimeouts({200ms, 10s});
    const Chain chain = MakeChain(Services{.leafOcsp = true});
    m_responder.Ignore(kLeafOcsp);

    const auto started = std::chrono::steady_clock::now();
    const Handshake result = Connect(chain);

    EXPECT_TRUE(result.accepted);
    EXPECT_NE(result.note.find("timed out"), std::string::npos) << result.note;
    // A safety bound, far above the 200 ms: the fetch did not wait for some other limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
}

TEST_F(TlsRevocationBehaviourTest, TheWholeCheckIsBounded)
{
    // The reverse of the test above: one fetch could last 10 s, so only the 300 ms limit on the
    // whole check can end it in time.
    SetRevocationTimeouts({10s, 300ms});
    const Chain chain = MakeChain(kEverything);
    for (const char* path : {kLeafOcsp, kLeafCrl, kCaOcsp, kCaCrl}) {
        m_responder.Ignore(path);
    }

    const Handshake result = Connect(chain);

    EXPECT_TRUE(result.accepted);
    EXPECT_NE(result.note.find("time limit reached"), std::string::npos) << result.note;
    // The leaf's OCSP request uses up the whole limit, so none of the other three services is
    // asked any more.
    EXPECT_EQ(m_responder.Requests(kLeafCrl) + m_responder.Requests(kCaOcsp) + m_responder.Requests(kCaCrl), 0);
}

TEST_F(TlsRevocationBehaviourTest, CloseEndsAFetchAtOnceAndFailsTheHandshake)
{
    // With limits of an hour neither can end the fetch during the test, which leaves Close as the
    // only cause.
    SetRevocationTimeouts({1h, 1h});
    const Chain chain = MakeChain(Services{.leafOcsp = true});
    m_responder.Ignore(kLeafOcsp);
    TlsTestServer::Options options;
    options.identity = &chain.leaf;
    options.chain = {chain.intermediate.certificate.get()};
    TlsTestServer server(options);
    XSOCKET client;
    ASSERT_TRUE(client.Create(AF_INET));
    ASSERT_TRUE(client.ConnectByName("127.0.0.1", server.Port()));
    // The server needs its own thread, as StartTls and the server's handshake each wait for the
    // other side's messages.
    std::thread serverSide([&] {
        if (server.Accept()) {
            server.Handshake();
        }
    });

    auto handshake = std::async(std::launch::async, [&] { return client.StartTls("localhost"); });
    // Once the request is counted, the client is inside the fetch, so Close interrupts that and
    // not an earlier step.
    ASSERT_TRUE(TlsTestServer::WaitUntil([&] { return m_responder.Requests(kLeafOcsp) == 1; }));
    client.Close();

    // A safety bound only: a fetch that ignores Close fails the test instead of hanging it.
    ASSERT_EQ(handshake.wait_for(20s), std::future_status::ready);
    EXPECT_FALSE(handshake.get());
    EXPECT_FALSE(client.tlsReady.load());
    serverSide.join();
}

// An answer holds strictly before its next update: stored with now + 100 it is found at now + 99
// and gone at now + 100. Time is passed in as a number, so the test depends on no clock.
TEST(RevocationCacheTest, KeepsAnAnswerUntilItsNextUpdate)
{
    RevocationCache cache;
    const std::time_t now = 1'000'000;
    cache.StoreOcspStatus("good", false, now + 100, now);
    cache.StoreOcspStatus("revoked", true, now + 100, now);
    cache.StoreOcspStatus("stale", false, now, now);

    // The optional keeps three results apart: false is known to be good, true is revoked, and
    // nullopt means there is no usable answer and it must be fetched.
    EXPECT_EQ(cache.OcspStatus("good", now + 99), std::optional<bool>(false));
    EXPECT_EQ(cache.OcspStatus("revoked", now + 99), std::optional<bool>(true));
    EXPECT_EQ(cache.OcspStatus("good", now + 100), std::nullopt);
    EXPECT_EQ(cache.OcspStatus("stale", now), std::nullopt);

    const TlsTestPki& pki = TlsTestPki::Instance();
    const std::string der = TlsTestPki::Crl(pki.Authority(), {});
    // d2i_X509_CRL moves the pointer it is given past the bytes it read, so it gets this separate
    // variable.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(der.data());
    X509CrlPtr crl(d2i_X509_CRL(nullptr, &bytes, static_cast<long>(der.size())));
    cache.StoreCrl("http://ca.example/ca.crl", crl.get(), now + 100, now);
    EXPECT_NE(cache.Crl("http://ca.example/ca.crl", now + 99), nullptr);
    EXPECT_EQ(cache.Crl("http://ca.example/ca.crl", now + 100), nullptr);
}

}  // namespace
}  // namespace parlix::engine
