// Connects a client socket to a TLS test server and runs both sides of the handshake at once.
#pragma once

#include <functional>
#include <string>

#include "engine/net/xsocket.h"
#include "support/tls_test_server.h"

namespace parlix::test {

struct TlsHandshakeOutcome {
    bool client = false;  // StartTls succeeded
    bool server = false;  // the server side completed too
};

// The client connects to 127.0.0.1 and checks the server's certificate against host; the
// server's side runs on a helper thread that has ended when this returns. A client that fails
// stays open, so a test can check what it would still send.
// With sendFinalFlight the server keeps its last handshake records back and that function
// sends them (on the server's thread, while the client waits for them).
// pin: the fingerprint the client trusts instead of the usual checks (empty: none).
TlsHandshakeOutcome ConnectAndHandshake(TlsTestServer& server, engine::XSOCKET& client, const std::string& host,
                                        const std::function<bool(TlsTestServer&)>& sendFinalFlight = nullptr,
                                        const std::string& pin = {});

}  // namespace parlix::test
