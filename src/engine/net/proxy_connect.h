// Reaching a server through a proxy: SOCKS5 (with or without a login) and HTTP CONNECT. The
// proxy resolves the server's name, so no lookup of it is made here (an .onion name works, and
// nothing about the destination leaves the machine except to the proxy).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace parlix::engine {

class XSOCKET;

enum class ProxyKind { None, Socks5, HttpConnect };

struct Proxy {
    ProxyKind kind = ProxyKind::None;
    std::string host;  // UTF-8
    std::uint16_t port = 0;
    std::string user;  // empty: no login
    std::string password;
};

enum class ProxyOutcome {
    Connected,
    LoginRefused,   // the proxy wants a login, or refused ours
    TargetRefused,  // the proxy could not or would not reach the server (detail says why)
    BadAnswer,      // the proxy's answer is not its protocol
    TimedOut,       // the proxy stopped answering
    NotUsable,      // the server's name, port or the login cannot be put into a request
};

struct ProxyResult {
    ProxyOutcome outcome = ProxyOutcome::BadAnswer;
    std::string detail;  // the proxy's own words or code, for the user (may be empty)
};

// socket is connected to the proxy. Asks it for host:port; on Connected the socket carries the
// server's bytes from then on (TLS is started on it as on a direct connection, and checked
// against host, never the proxy). Every wait for the proxy ends after timeout; Close on the
// socket ends it at once.
ProxyResult ProxyHandshake(XSOCKET& socket, const Proxy& proxy, std::string_view host, std::uint16_t port,
                           std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace parlix::engine
