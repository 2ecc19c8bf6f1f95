// Reaching a server through real and misbehaving proxies on loopback.
#include "engine/net/proxy_connect.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>

#include "engine/net/xsocket.h"
#include "support/scripted_irc_server.h"
#include "support/test_proxies.h"

namespace parlix::engine {
namespace {

using namespace std::chrono_literals;

// Connects to the proxy itself first and only then lets ProxyHandshake ask it for host and port,
// so each test judges one ProxyResult. A proxy that cannot be reached gives BadAnswer with the
// detail "no proxy".
ProxyResult Through(XSOCKET& socket, const Proxy& proxy, std::string_view host, std::uint16_t port,
                    std::chrono::milliseconds timeout = 5s)
{
    if (!socket.Create(AF_INET) || !socket.ConnectByName(proxy.host, proxy.port)) return {ProxyOutcome::BadAnswer, "no proxy"};
    return ProxyHandshake(socket, proxy, host, port, timeout);
}

// The server's bytes travel both ways once the proxy said yes.
void ExpectTunnel(XSOCKET& socket, test::ScriptedIrcServer& server)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(server.Accept());
    socket.Send("NICK amy\r\n");
    EXPECT_EQ(server.WaitForLine("NICK"), "NICK amy");
    server.Send(":s 001 amy :Welcome\r\n");
    char buffer[64];
    // Bytes of the proxy's own answer that the handshake left unread would come out here, ahead of
    // the server's 21-byte line, and break the comparison.
    const int got = socket.ReceivePlain(buffer, sizeof buffer);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), ":s 001 amy :Welcome\r\n");
}

TEST(ProxyConnect, Socks5WithAndWithoutALogin)
{
    if (!test::MicrosocksProxy::Installed()) GTEST_SKIP() << "microsocks is not installed";
    test::MicrosocksProxy open;
    test::MicrosocksProxy guarded("amy", "s3cret");
    ASSERT_TRUE(open.Running() && guarded.Running());
    struct Row {
        const char* name;
        std::uint16_t proxyPort;
        std::string user, password;
        ProxyOutcome outcome;
    };
    const Row rows[] = {
        {"NoLoginNeeded", open.Port(), "", "", ProxyOutcome::Connected},
        {"RightLogin", guarded.Port(), "amy", "s3cret", ProxyOutcome::Connected},
        {"WrongLogin", guarded.Port(), "amy", "nope", ProxyOutcome::LoginRefused},
        {"LoginMissing", guarded.Port(), "", "", ProxyOutcome::LoginRefused},
    };
    for (const Row& row : rows) {
        // A new server and socket for each row keep a refused login from affecting the next one.
        test::ScriptedIrcServer server;
        XSOCKET socket;
        const Proxy proxy{ProxyKind::Socks5, "127.0.0.1", row.proxyPort, row.user, row.password};
        // By name: the proxy looks it up, not this process.
        const ProxyResult result = Through(socket, proxy, "localhost", server.Port());
        EXPECT_EQ(result.outcome, row.outcome) << row.name << ": " << result.detail;
        // After a refused login the proxy opens no connection, so there would be nothing for the
        // server to accept.
        if (row.outcome == ProxyOutcome::Connected) ExpectTunnel(socket, server);
    }
}

TEST(ProxyConnect, Socks5SaysWhyTheServerWasNotReached)
{
    if (!test::MicrosocksProxy::Installed()) GTEST_SKIP() << "microsocks is not installed";
    test::MicrosocksProxy proxy;
    ASSERT_TRUE(proxy.Running());
    XSOCKET socket;
    // The server is destroyed when the lambda returns and only its port number survives, which
    // gives the proxy a target port where this test no longer listens.
    const std::uint16_t nobodyListens = [] {
        test::ScriptedIrcServer gone;
        return gone.Port();
    }();
    const ProxyResult result = Through(socket, {ProxyKind::Socks5, "127.0.0.1", proxy.Port(), "", ""}, "localhost", nobodyListens);
    EXPECT_EQ(result.outcome, ProxyOutcome::TargetRefused);
    EXPECT_FALSE(result.detail.empty());
}

// A name only the proxy knows: it can only work when the name is not looked up here.
TEST(ProxyConnect, HttpConnectToANameOnlyTheProxyKnows)
{
    test::ScriptedIrcServer server;
    // The proxy maps the name straight to the scripted server's port. The 6697 asked for below
    // therefore shows up in the request line, while the tunnel ends at server.Port().
    test::HttpConnectProxy proxy({{"irc.only-the-proxy.invalid", server.Port()}}, test::HttpConnectProxy::Behaviour::Normal,
                                 "amy:s3cret");
    XSOCKET socket;
    const ProxyResult result = Through(socket, {ProxyKind::HttpConnect, "127.0.0.1", proxy.Port(), "amy", "s3cret"},
                                       "irc.only-the-proxy.invalid", 6697);
    ASSERT_EQ(result.outcome, ProxyOutcome::Connected) << result.detail;
    EXPECT_EQ(proxy.LastRequest(), "CONNECT irc.only-the-proxy.invalid:6697 HTTP/1.1");
    ExpectTunnel(socket, server);
}

TEST(ProxyConnect, MisbehavingProxiesEndWithAReason)
{
    using Behaviour = test::HttpConnectProxy::Behaviour;
    struct Row {
        const char* name;
        Behaviour behaviour;
        std::string login;  // what the request carries
        ProxyOutcome outcome;
    };
    // Since the proxy demands amy:pw, WantsALogin fails for lack of credentials. UnknownName sends
    // the right ones and gets as far as the name lookup, which fails because the proxy's name
    // table is empty.
    const Row rows[] = {
        {"Refuses", Behaviour::Refuse, "", ProxyOutcome::TargetRefused},
        {"AnswersGarbage", Behaviour::Garbage, "", ProxyOutcome::BadAnswer},
        {"Hangs", Behaviour::Hang, "", ProxyOutcome::TimedOut},
        {"WantsALogin", Behaviour::Normal, "", ProxyOutcome::LoginRefused},
        {"UnknownName", Behaviour::Normal, "amy:pw", ProxyOutcome::TargetRefused},
    };
    for (const Row& row : rows) {
        test::HttpConnectProxy proxy({}, row.behaviour, "amy:pw");
        XSOCKET socket;
        // "amy:pw" has its colon at 3 and splits into "amy" and "pw". An empty login gives npos,
        // which needs the case below: npos + 1 wraps to 0, and substr(0) would return the whole
        // login as the password.
        const auto colon = row.login.find(':');
        const Proxy settings{ProxyKind::HttpConnect, "127.0.0.1", proxy.Port(), row.login.substr(0, colon),
                             colon == std::string::npos ? "" : row.login.substr(colon + 1)};
        // The short timeout is what ends the Hangs row; with the default it would take five
        // seconds.
        EXPECT_EQ(Through(socket, settings, "irc.example.invalid", 6667, 300ms).outcome, row.outcome) << row.name;
    }
}

TEST(ProxyConnect, RequestsThatCannotBeWrittenSafelyAreNotSent)
{
    // A working proxy lets the TCP connection succeed, so NotUsable has to come from
    // ProxyHandshake's look at the host.
    test::HttpConnectProxy proxy({});
    // A line break would add a header of its own to the request, a space would split the CONNECT
    // line in the wrong place, and an empty name leaves no target.
    for (const char* host : {"irc.example.org\r\nX-Injected: 1", "a b", ""}) {
        XSOCKET socket;
        EXPECT_EQ(Through(socket, {ProxyKind::HttpConnect, "127.0.0.1", proxy.Port(), "", ""}, host, 6667, 300ms).outcome,
                  ProxyOutcome::NotUsable)
            << host;
    }
    XSOCKET socket;
    // SOCKS5 sends the length of a name in one byte, so 255 is the longest that fits and 256 is
    // the first that does not.
    EXPECT_EQ(Through(socket, {ProxyKind::Socks5, "127.0.0.1", proxy.Port(), "", ""}, std::string(256, 'a'), 6667).outcome,
              ProxyOutcome::NotUsable);
}

}  // namespace
}  // namespace parlix::engine
