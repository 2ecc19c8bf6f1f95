// Runs the client and server handshakes of a test connection side by side.
#include "support/tls_test_connection.h"

#include <sys/socket.h>

#include <thread>

namespace parlix::test {

// Runs the server's accept and handshake on a helper thread while the calling thread connects and
// starts TLS, since each side waits for the other's records.
TlsHandshakeOutcome ConnectAndHandshake(TlsTestServer& server, engine::XSOCKET& client, const std::string& host,
                                        const std::function<bool(TlsTestServer&)>& sendFinalFlight,
                                        const std::string& pin)
{
    TlsHandshakeOutcome outcome;
    std::thread serverSide([&] {
        const bool hold = static_cast<bool>(sendFinalFlight);
        outcome.server = server.Accept() && server.Handshake(hold) && (!hold || sendFinalFlight(server));
    });
    if (client.Create(AF_INET) && client.ConnectByName("127.0.0.1", server.Port())) {
        outcome.client = client.StartTls(host, nullptr, pin);
    }
    // The helper writes into outcome by reference, so it must have ended before outcome is
    // returned.
    serverSide.join();
    return outcome;
}

}  // namespace parlix::test
