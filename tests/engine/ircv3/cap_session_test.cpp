// A session's capability exchange and SASL login against a scripted loopback server, and the
// certificate login over TLS.
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/tls_client_certificate.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/session_thread.h"
#include "settings/ui_messages.h"
#include "support/scripted_session.h"
#include "support/stored_lines.h"
#include "support/tls_test_pki.h"
#include "support/tls_test_server.h"

namespace parlix::engine {
namespace {

using settings::FormatUiMessage;
using settings::UiMessage;

// Drives a client session against a scripted server and checks which capabilities it requests, how
// it logs in and what the server window shows. The fixture's helpers build on each other:
// ConnectUntilNick opens the exchange, Negotiate plays a full offer, request and answer,
// StartPlainLogin stops once the client has named its mechanism, and Welcome completes
// registration. Session state and window lines are read only after the dispatcher has been drained
// far enough. Login settings must be on the session before a helper connects, because they decide
// what is requested. The TLS test runs its own server and session threads instead of using the
// fixture.
class CapSessionTest : public testing::Test, protected test::ScriptedSession {
protected:
    // Connects; the client has sent CAP LS and, without waiting for an answer, its registration.
    void ConnectUntilNick()
    {
        // The ASSERT macros leave the enclosing function with a plain return, so this helper and
        // the others that use them must stay void.
        page->Connect();
        ASSERT_TRUE(server.Accept());
        ASSERT_EQ(server.WaitForLine("CAP "), "CAP LS 302");
        // The client sends USER before NICK, so once NICK has arrived the whole registration is in
        // and a test can start answering.
        ASSERT_FALSE(server.WaitForLine("NICK ").empty());
    }
    void Welcome()
    {
        server.Send(":s 001 amy :Welcome\r\n");
        // The welcome takes effect through the dispatcher, which the test itself has to pump;
        // checking the session right after Send could still see the state from before it.
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
    }
    // Offers capabilities (the CAP LS lines), expects the client's one request and answers it
    // (ACK or NAK); the client then ends the exchange and is welcomed.
    void Negotiate(const std::string& offer, const std::string& request, const std::string& answer)
    {
        ConnectUntilNick();
        server.Send(offer);
        // The whole string is compared, so order counts, and it is the client's own order rather
        // than the offer's: "sasl multi-prefix" is expected to come back as "multi-prefix sasl".
        EXPECT_EQ(server.WaitForLine("CAP "), "CAP REQ :" + request);
        server.Send(":s CAP amy " + answer + " :" + request + "\r\n");
        EXPECT_EQ(server.WaitForLine("CAP "), "CAP END");
        Welcome();
    }
    // Plays the start of a PLAIN login up to the client's "AUTHENTICATE PLAIN".
    void StartPlainLogin()
    {
        ConnectUntilNick();
        server.Send(":s CAP * LS :sasl=PLAIN,EXTERNAL\r\n");
        // sasl is requested here only because the calling test has already set an account and
        // password; without them the client leaves it out of its request.
        ASSERT_EQ(server.WaitForLine("CAP REQ"), "CAP REQ :sasl");
        server.Send(":s CAP amy ACK :sasl\r\n");
        ASSERT_EQ(server.WaitForLine("AUTHENTICATE"), "AUTHENTICATE PLAIN");
    }
    // The server window's lines, one per text line.
    std::string Shown() const
    {
        std::string text;
        for (const std::string& line : test::StoredTexts(session->lines)) text.append(line).append("\n");
        return text;
    }
    // The appended newline ties the match to the end of a stored line, so text in front of it is
    // accepted but text after it is not.
    bool Shows(std::u16string_view line) const { return Shown().find(ToUtf8(line) + "\n") != std::string::npos; }
};

TEST_F(CapSessionTest, ListInTwoLinesIsAnsweredAndTheEnabledSetReachesTheSession)
{
    // The "*" before the first list marks it as unfinished, so the client must hold its request
    // until the second line. It skips the name it does not know, and also sasl, as no login is set
    // up.
    Negotiate(":s CAP * LS * :multi-prefix example.org/unused\r\n:s CAP * LS :server-time sasl\r\n",
              "multi-prefix server-time", "ACK");
    EXPECT_TRUE(session->HasCapability("multi-prefix"));
    EXPECT_TRUE(session->HasCapability("server-time"));
    EXPECT_FALSE(session->HasCapability("example.org/unused"));
    // The literal is split after \x03 because a hex escape takes in every hex digit that follows:
    // "\x0312" would be the single character U+0312 instead of the colour code and "12".
    EXPECT_TRUE(Shows(u"\x03" u"12 ← CAP LS: multi-prefix example.org/unused server-time sasl")) << Shown();
    EXPECT_TRUE(Shows(u"\x03" u"12 → CAP: REQ :multi-prefix server-time")) << Shown();
    EXPECT_TRUE(Shows(u"\x03" u"12 ← CAP ACK: multi-prefix server-time")) << Shown();
    // The window must show the formatted lines alone, without the raw server line as well.
    EXPECT_EQ(Shown().find(":s CAP"), std::string::npos) << Shown();
}

TEST_F(CapSessionTest, RefusedCapabilitiesAreLeftOutAndRegistrationGoesOn)
{
    Negotiate(":s CAP * LS :multi-prefix\r\n", "multi-prefix", "NAK");
    EXPECT_FALSE(session->HasCapability("multi-prefix"));
}

TEST_F(CapSessionTest, NewCapabilitiesAreAskedForAndDeletedOnesForgotten)
{
    Negotiate(":s CAP * LS :multi-prefix cap-notify\r\n", "multi-prefix cap-notify", "ACK");
    server.Send(":s CAP amy NEW :away-notify sasl=PLAIN\r\n");
    // sasl=PLAIN was announced in the same line but is not requested, since this session has no
    // login configured.
    EXPECT_EQ(server.WaitForLine("CAP "), "CAP REQ :away-notify");
    server.Send(":s CAP amy ACK :away-notify\r\n");
    // The acknowledgement must be processed before DEL is sent, so that each wait proves the
    // effect of one line.
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->HasCapability("away-notify"); }));
    server.Send(":s CAP amy DEL :multi-prefix\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !session->HasCapability("multi-prefix"); }));
    // DEL removes the names it lists and leaves the rest of the enabled set alone.
    EXPECT_TRUE(session->HasCapability("cap-notify"));
}

struct NoCapCase {
    const char* name;
    std::string answer;  // to CAP LS, before the welcome
};

class ServerWithoutCapTest : public CapSessionTest, public testing::WithParamInterface<NoCapCase> {};

TEST_P(ServerWithoutCapTest, RegistersAtOnceWithoutEndingTheExchange)
{
    ConnectUntilNick();
    server.Send(GetParam().answer);
    Welcome();
    // This line serves as a marker: server lines are handled in order, so once it shows, the
    // answer and the welcome before it have been dealt with and the checks below see their
    // results.
    server.Send(":s 371 amy :after\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return Shown().find(":s 371 amy :after") != std::string::npos; }));
    // Comparing the complete list is what proves the absence of CAP END: a stray one would be a
    // fourth entry.
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"CAP LS 302", "USER ident 0 * :Amy Pond", "NICK amy"}));
    // The reply itself, not any "421" (the port in the connect line may hold one).
    EXPECT_EQ(Shown().find(" 421 "), std::string::npos) << Shown();
}

INSTANTIATE_TEST_SUITE_P(Answers, ServerWithoutCapTest,
                         testing::Values(NoCapCase{"NoAnswer", ""},
                                         NoCapCase{"UnknownCommand", ":s 421 amy CAP :Unknown command\r\n"}),
                         [](const auto& info) { return info.param.name; });

struct PlainCase {
    const char* name;
    std::u16string password;
    std::vector<std::string> login;  // the AUTHENTICATE lines after the server's "+"
};

class PlainLoginTest : public CapSessionTest, public testing::WithParamInterface<PlainCase> {};

TEST_P(PlainLoginTest, SendsTheEncodedLoginAndNeverShowsIt)
{
    const PlainCase& c = GetParam();
    session->saslAccount = u"amy";
    session->saslPassword = c.password;
    // The fixture's connection has no TLS, so without this permission the client would give up on
    // PLAIN and StartPlainLogin would wait in vain for AUTHENTICATE.
    session->saslPlainInClear = true;
    StartPlainLogin();
    server.Send("AUTHENTICATE +\r\n");
    // Each wait moves on to a later line, so the pieces are checked in the order they were sent.
    for (const std::string& line : c.login) EXPECT_EQ(server.WaitForLine("AUTHENTICATE "), line);
    // The exchange stays open until the login result is in: CAP END is expected only after these
    // replies.
    server.Send(":s 900 amy amy!ident@h amy :You are now logged in as amy\r\n"
                ":s 903 amy :SASL authentication successful\r\n");
    EXPECT_EQ(server.WaitForLine("CAP "), "CAP END");
    Welcome();
    EXPECT_TRUE(Shows(u"\x03" u"12" + FormatUiMessage(UiMessage::SaslLoggedIn, {u"amy"}))) << Shown();
    // The sent line does appear in the window, but with an asterisk in place of its payload.
    EXPECT_TRUE(Shows(u"\x03" u"12 → AUTHENTICATE: *")) << Shown();
    const std::string shown = Shown();
    EXPECT_EQ(shown.find(ToUtf8(c.password)), std::string::npos);
    // Skips the 13 characters of "AUTHENTICATE " and takes the first 12 of base64. They encode 9
    // bytes, "amy\0amy\0" plus the first character of the password, so even the start of an
    // encoded login would be noticed.
    EXPECT_EQ(shown.find(c.login.front().substr(13, 12)), std::string::npos);
}

std::string FullPiece()
{
    // "amy\0amy\0" and 292 "x": exactly 300 bytes, 400 characters of base64.
    std::string encoded = "YW15AGFteQB4";
    // Each group encodes three "x". With the one already in the first 12 characters that makes 1 +
    // 97 * 3 = 292, and the length is 12 + 97 * 4 = 400.
    for (int i = 0; i < 97; ++i) encoded += "eHh4";
    return encoded;
}

// A piece of exactly 400 characters tells the server that more follows, so a payload that ends on
// that boundary needs a closing "+". The short login is 17 bytes, or 24 characters with padding,
// and ends by itself.
INSTANTIATE_TEST_SUITE_P(
    Logins, PlainLoginTest,
    testing::Values(PlainCase{"KnownPayload", u"s3cret pw", {"AUTHENTICATE YW15AGFteQBzM2NyZXQgcHc="}},
                    PlainCase{"ExactMultipleOf400EndsWithPlus",
                              std::u16string(292, u'x'),
                              {"AUTHENTICATE " + FullPiece(), "AUTHENTICATE +"}}),
    [](const auto& info) { return info.param.name; });

struct FailureCase {
    const char* name;
    std::string reply;
    // Holds the message without its colour code; the test puts "\x03" and "04" in front.
    std::u16string shown;
};

class LoginFailureTest : public CapSessionTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoginFailureTest, SaysWhyAndRegistersWithoutLogin)
{
    session->saslAccount = u"amy";
    session->saslPassword = u"pw";
    session->saslPlainInClear = true;
    StartPlainLogin();
    // The failure arrives where the server's "+" would have been, so the client never gets to send
    // its credentials. It must still end the exchange, or registration would hang.
    server.Send(GetParam().reply + "\r\n");
    EXPECT_EQ(server.WaitForLine("CAP "), "CAP END");
    Welcome();
    EXPECT_TRUE(Shows(u"\x03" u"04" + GetParam().shown)) << Shown();
    // The prefix ":s 90" covers the raw form of every reply in the table, from 902 to 908, so the
    // explanation has to replace the server line.
    EXPECT_EQ(Shown().find(":s 90"), std::string::npos) << Shown();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LoginFailureTest,
    testing::Values(
        FailureCase{"AccountUnavailable", ":s 902 amy :You must use a nick assigned to you",
                    FormatUiMessage(UiMessage::SaslAccountUnavailable)},
        FailureCase{"Refused", ":s 904 amy :SASL authentication failed", FormatUiMessage(UiMessage::SaslFailed)},
        FailureCase{"TooLong", ":s 905 amy :SASL message too long", FormatUiMessage(UiMessage::SaslTooLong)},
        FailureCase{"Aborted", ":s 906 amy :SASL authentication aborted", FormatUiMessage(UiMessage::SaslAborted)},
        FailureCase{"AlreadyLoggedIn", ":s 907 amy :You have already authenticated",
                    FormatUiMessage(UiMessage::SaslAlreadyLoggedIn)},
        FailureCase{"MechanismNotOffered", ":s 908 amy EXTERNAL :are available SASL mechanisms",
                    FormatUiMessage(UiMessage::SaslMechanismMissing, {u"PLAIN"})}),
    [](const auto& info) { return info.param.name; });

// The setup differs from that of the failure tests in one point: saslPlainInClear is left at its
// default. Negotiate expects CAP END after the ACK without playing any login step.
TEST_F(CapSessionTest, PasswordLoginIsNotTriedInClearUnlessAllowed)
{
    session->saslAccount = u"amy";
    session->saslPassword = u"pw";
    // sasl is asked for (the server lists no mechanism, so SCRAM, which needs no TLS, is not
    // assumed), but no password goes out.
    Negotiate(":s CAP * LS :sasl multi-prefix\r\n", "multi-prefix sasl", "ACK");
    EXPECT_TRUE(Shows(u"\x03" u"04" + FormatUiMessage(UiMessage::SaslPlainNeedsTls))) << Shown();
}

// The server side of a certificate login: reads the client's lines and answers them in turn.
class TlsLoginServer {
public:
    explicit TlsLoginServer(test::TlsTestServer& server) : m_server(server) {}
    bool WaitFor(std::string_view line)
    {
        const std::string wanted = std::string(line) + "\r\n";
        // Searches everything received so far, and found lines are not removed. A line that
        // arrived early is therefore still found, but a second wait for the same text would
        // succeed at once.
        while (m_plain.find(wanted) == std::string::npos) {
            const std::string more = m_server.ReadPlain(1);
            // Empty input means nothing more can be read, so the wait ends in failure instead of
            // looping forever.
            if (more.empty()) return false;
            m_plain += more;
        }
        return true;
    }
    void Send(std::string_view lines) { m_server.SendRaw(m_server.Seal(lines)); }

private:
    test::TlsTestServer& m_server;
    std::string m_plain;
};

// Plays a certificate login: true when the client ended the exchange after it.
bool PlayExternalLogin(test::TlsTestServer& server, X509Ptr& seen)
{
    if (!server.Accept() || !server.Handshake()) return false;
    // Taken before the dialogue starts, so the caller has the certificate even when a later login
    // step fails.
    seen = server.PeerCertificate();
    TlsLoginServer irc(server);
    if (!irc.WaitFor("CAP LS 302") || !irc.WaitFor("NICK amy")) return false;
    irc.Send(":s CAP * LS :sasl=EXTERNAL\r\n");
    if (!irc.WaitFor("CAP REQ :sasl")) return false;
    irc.Send(":s CAP amy ACK :sasl\r\n");
    if (!irc.WaitFor("AUTHENTICATE EXTERNAL")) return false;
    irc.Send("AUTHENTICATE +\r\n");
    // The client's "+" stands for an empty response: with EXTERNAL the identity comes from the
    // certificate, so no account name or password is sent.
    if (!irc.WaitFor("AUTHENTICATE +")) return false;
    irc.Send(":s 900 amy amy!ident@h amy :You are now logged in as amy\r\n:s 903 amy :ok\r\n");
    return irc.WaitFor("CAP END");
}

TEST(CapTlsLoginTest, ExternalLoginPresentsTheSessionsCertificate)
{
    const test::TlsTestPki& pki = test::TlsTestPki::Instance();
    const test::TlsKeyPair identity = pki.Issue();
    test::TlsTestServer::Options options;
    // The options keep a pointer, so the key pair is a local of the test that outlives the server.
    options.identity = &identity;
    options.requestClientCertificate = true;
    test::TlsTestServer server(options);
    const auto certificate = MakeSelfSignedCertificate("amy", 1);
    ASSERT_TRUE(certificate);

    bool loggedIn = false;
    X509Ptr seen;
    std::atomic<bool> serverDone{false};
    // loggedIn and seen are plain variables written by this thread; the test reads them only after
    // the join. The connection is closed on failure too, so the session thread does not wait on a
    // silent server.
    std::thread serverSide([&] {
        loggedIn = PlayExternalLogin(server, seen);
        server.CloseConnection();
        serverDone = true;
    });

    test::QueueDispatcher dispatcher;
    ChatPageModel page(dispatcher);
    auto session = std::make_shared<SERVER>();
    page.SetSession(session);
    page.SetIdentitySource([] { return settings::IdentityValues{u"amy", u"ident", u"Amy Pond"}; });
    SessionStart start;
    start.connection = std::make_shared<XSOCKET>();
    start.outgoing = std::make_shared<OutgoingQueue>();
    session->SetConnection(start.connection);
    session->SetOutgoing(start.outgoing);
    start.host = u"localhost";
    start.port = server.Port();
    start.useTls = true;
    start.saslExternal = true;
    start.clientCertificate = certificate;
    // std::thread copies its arguments, so the page needs std::ref for the session to work on this
    // very object.
    std::thread sessionThread(SessionThread, std::ref(page), std::move(start));
    // The session posts its work to this dispatcher, so the test thread must keep draining while
    // the other two threads talk.
    EXPECT_TRUE(dispatcher.DrainUntil([&] { return serverDone.load(); }));
    serverSide.join();
    sessionThread.join();
    // Runs what the session posted up to its end, while the page and session still exist.
    dispatcher.DrainUntil([&] { return dispatcher.Pending() == 0; });

    EXPECT_TRUE(loggedIn);
    ASSERT_TRUE(seen);
    // X509_cmp gives 0 for equal certificates, so the server saw the one handed to the session.
    EXPECT_EQ(X509_cmp(seen.get(), certificate->certificate.get()), 0);
}

}  // namespace
}  // namespace parlix::engine
