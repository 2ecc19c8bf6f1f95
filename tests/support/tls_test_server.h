// A TLS server on 127.0.0.1 for tests of the client: OpenSSL over memory BIOs, so a test decides
// how the records it makes reach the socket (whole, split, several in one write).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/tls_openssl_ptr.h"
#include "support/tls_test_pki.h"

namespace parlix::test {

class TlsTestServer {
public:
    struct Options {
        const TlsKeyPair* identity = nullptr;  // the server's certificate and key
        std::vector<X509*> chain;              // intermediates sent after the certificate
        int maxVersion = 0;                     // e.g. TLS1_2_VERSION; 0 = the library's newest
        bool requestClientCertificate = false;  // any certificate is accepted
        bool sessionTickets = false;
        std::string stapledResponse;            // DER OCSP response, stapled when the client asks
    };

    explicit TlsTestServer(Options options);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    std::uint16_t Port() const { return m_port; }

    // Accepts the one client connection.
    bool Accept();
    // Runs the server side of the handshake. With holdFinalFlight the server's last handshake
    // records stay in TakePending() instead of being sent, so a test can send them together
    // with application data.
    bool Handshake(bool holdFinalFlight = false);

    // Records for plain text / the close notification; nothing is sent.
    std::string Seal(std::string_view plain);
    std::string CloseNotify();
    // Records OpenSSL made that were not sent yet.
    std::string TakePending();
    bool SendRaw(std::string_view bytes);
    void ShutdownWrite();
    void CloseConnection();

    // Reads and decrypts until count plain bytes arrived (fewer when the connection ends or
    // fails); replies OpenSSL makes meanwhile (renegotiation, key updates) are sent at once.
    std::string ReadPlain(std::size_t count);
    // Bytes of one socket read / every byte until the client closes; neither is decrypted.
    std::string ReadRawSome();
    std::string ReadRawUntilClosed();

    // Asks for a TLS 1.2 renegotiation (HelloRequest) or a TLS 1.3 key update in both directions.
    bool StartRenegotiation();
    bool RequestKeyUpdate();
    bool RenegotiationPending() const;
    int Renegotiations() const;
    engine::X509Ptr PeerCertificate() const;

    // Polls until ready() is true. A safety bound turns a client that never gets there into a
    // failed test instead of a hung one; it is not a time limit the test checks.
    static bool WaitUntil(const std::function<bool()>& ready);

private:
    int ReadSocket(char* buffer, int capacity);
    bool SendPending();

    Options m_options;
    int m_listener = -1;
    int m_connection = -1;
    std::uint16_t m_port = 0;
    engine::SslCtxPtr m_context;
    engine::SslPtr m_ssl;
    BIO* m_incoming = nullptr;
    BIO* m_outgoing = nullptr;
};

}  // namespace parlix::test
