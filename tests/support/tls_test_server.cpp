// The loopback TLS test server: a blocking socket, OpenSSL over memory BIOs, bounded waits.
#include "support/tls_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <openssl/err.h>

namespace parlix::test {
namespace {

// Long enough for any sane client on a loaded machine; only a broken one runs into it.
constexpr int kSafetyBoundMs = 20'000;

// Returning 1 overrides the result of the chain check, so a client certificate from an unknown
// issuer still completes the handshake and PeerCertificate() can hand it to the test.
int AcceptAnyClientCertificate(int /*preverified*/, X509_STORE_CTX* /*context*/)
{
    return 1;
}

// Called during the handshake when the client asked for a stapled status. The argument is the
// string registered in the constructor; with an empty one the handshake goes on without a staple.
int StapleResponse(SSL* ssl, void* argument)
{
    const auto* response = static_cast<const std::string*>(argument);
    if (response->empty()) {
        return SSL_TLSEXT_ERR_NOACK;
    }
    // OpenSSL takes ownership of the buffer and frees it with its own allocator, so it needs a
    // copy, not a pointer into the string.
    auto* copy = static_cast<unsigned char*>(OPENSSL_memdup(response->data(), response->size()));
    SSL_set_tlsext_status_ocsp_resp(ssl, copy, static_cast<long>(response->size()));
    return SSL_TLSEXT_ERR_OK;
}

}  // namespace

TlsTestServer::TlsTestServer(Options options) : m_options(std::move(options))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address leaves the port at 0, so the kernel picks a free one and getsockname reads it
    // back. If a step fails, m_port stays 0. Once listening, a client can connect before Accept()
    // runs; the backlog holds it.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_listener, 8) == 0
        && ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }

    m_context.reset(SSL_CTX_new(TLS_server_method()));
    SSL_CTX* context = m_context.get();
    if (m_options.identity != nullptr) {
        SSL_CTX_use_certificate(context, m_options.identity->certificate.get());
        SSL_CTX_use_PrivateKey(context, m_options.identity->key.get());
    }
    for (X509* intermediate : m_options.chain) {
        // The add1 form takes its own reference, so the caller keeps ownership of the pointers in
        // the chain.
        SSL_CTX_add1_chain_cert(context, intermediate);
    }
    if (m_options.maxVersion != 0) {
        SSL_CTX_set_max_proto_version(context, m_options.maxVersion);
    }
    if (m_options.requestClientCertificate) {
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, AcceptAnyClientCertificate);
    }
    // Both calls are needed: under TLS 1.3 the option alone still lets session ticket messages
    // out, and only a count of 0 stops them. They would otherwise add records after the handshake.
    if (!m_options.sessionTickets) {
        SSL_CTX_set_options(context, SSL_OP_NO_TICKET);
        SSL_CTX_set_num_tickets(context, 0);
    }
    SSL_CTX_set_tlsext_status_cb(context, StapleResponse);
    // The context stores this address and not a copy, so the string must stay a member that
    // outlives the context; m_options is declared first and therefore destroyed last.
    SSL_CTX_set_tlsext_status_arg(context, &m_options.stapledResponse);
}

TlsTestServer::~TlsTestServer()
{
    CloseConnection();
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

bool TlsTestServer::Accept()
{
    // Waiting in poll first bounds the wait: a client that never connects gives false instead of
    // blocking in accept4.
    pollfd watched{m_listener, POLLIN, 0};
    if (::poll(&watched, 1, kSafetyBoundMs) != 1) {
        return false;
    }
    m_connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_connection < 0) {
        return false;
    }
    // Records a test sends one after another go out at once, not after a delayed ACK.
    const int yes = 1;
    ::setsockopt(m_connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    m_ssl.reset(SSL_new(m_context.get()));
    m_incoming = BIO_new(BIO_s_mem());
    m_outgoing = BIO_new(BIO_s_mem());
    // An empty input BIO must read as "try again", not as end of file. The loops below rely on
    // that to see SSL_ERROR_WANT_READ and fetch more bytes from the socket.
    BIO_set_mem_eof_return(m_incoming, -1);
    // The SSL object now owns both BIOs. The raw pointers are valid only as long as m_ssl holds
    // this object and must not be freed separately.
    SSL_set_bio(m_ssl.get(), m_incoming, m_outgoing);
    SSL_set_accept_state(m_ssl.get());
    return true;
}

bool TlsTestServer::Handshake(bool holdFinalFlight)
{
    char buffer[16384];
    for (;;) {
        // SSL_get_error also looks at the thread's error queue, so an old entry left there could
        // turn a plain WANT_READ into a fatal error.
        ERR_clear_error();
        const int result = SSL_do_handshake(m_ssl.get());
        if (result == 1) {
            return holdFinalFlight || SendPending();
        }
        const int error = SSL_get_error(m_ssl.get(), result);
        // What OpenSSL produced goes out before the error is judged, so the alert of a failed
        // handshake still reaches the client.
        if (!SendPending() || error != SSL_ERROR_WANT_READ) {
            return false;
        }
        const int got = ReadSocket(buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        BIO_write(m_incoming, buffer, got);
    }
}

// The result starts with whatever was still pending, such as a held final flight. Long text
// becomes several records: at the default size limit, 20000 bytes give one of 16384 and one of
// 3616.
std::string TlsTestServer::Seal(std::string_view plain)
{
    SSL_write(m_ssl.get(), plain.data(), static_cast<int>(plain.size()));
    return TakePending();
}

std::string TlsTestServer::CloseNotify()
{
    SSL_shutdown(m_ssl.get());
    return TakePending();
}

// Empties the outgoing BIO, so a second call in a row returns an empty string and the caller alone
// holds the records.
std::string TlsTestServer::TakePending()
{
    std::string records(BIO_ctrl_pending(m_outgoing), '\0');
    if (!records.empty()) {
        BIO_read(m_outgoing, records.data(), static_cast<int>(records.size()));
    }
    return records;
}

bool TlsTestServer::SendRaw(std::string_view bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
        // a closed connection into an error instead of a SIGPIPE that ends the test process.
        const ssize_t n = ::send(m_connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void TlsTestServer::ShutdownWrite()
{
    ::shutdown(m_connection, SHUT_WR);
}

void TlsTestServer::CloseConnection()
{
    if (m_connection >= 0) {
        ::close(m_connection);
        // Keeps a later call, such as the destructor's, from closing a descriptor number that has
        // since been reused.
        m_connection = -1;
    }
}

// Whole reads are appended, so the result can be longer than count: asking for 5 bytes when one
// record holds 10 returns all 10.
std::string TlsTestServer::ReadPlain(std::size_t count)
{
    std::string plain;
    char buffer[16384];
    while (plain.size() < count) {
        ERR_clear_error();
        const int result = SSL_read(m_ssl.get(), buffer, sizeof buffer);
        // The error is taken before SendPending() runs, because it describes the SSL call just
        // made.
        const int error = result > 0 ? SSL_ERROR_NONE : SSL_get_error(m_ssl.get(), result);
        if (!SendPending()) {
            break;
        }
        if (result > 0) {
            plain.append(buffer, static_cast<std::size_t>(result));
            continue;
        }
        if (error != SSL_ERROR_WANT_READ) {
            break;
        }
        const int got = ReadSocket(buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        BIO_write(m_incoming, buffer, got);
    }
    return plain;
}

std::string TlsTestServer::ReadRawSome()
{
    char buffer[16384];
    const int got = ReadSocket(buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

std::string TlsTestServer::ReadRawUntilClosed()
{
    std::string raw;
    char buffer[16384];
    for (;;) {
        const int got = ReadSocket(buffer, sizeof buffer);
        if (got <= 0) {
            return raw;
        }
        raw.append(buffer, static_cast<std::size_t>(got));
    }
}

bool TlsTestServer::StartRenegotiation()
{
    // SSL_renegotiate only schedules the request and SSL_do_handshake writes it. The client's
    // answer is processed by a later ReadPlain().
    return SSL_renegotiate(m_ssl.get()) == 1 && SSL_do_handshake(m_ssl.get()) >= 0 && SendPending();
}

bool TlsTestServer::RequestKeyUpdate()
{
    return SSL_key_update(m_ssl.get(), SSL_KEY_UPDATE_REQUESTED) == 1 && SSL_do_handshake(m_ssl.get()) == 1 && SendPending();
}

bool TlsTestServer::RenegotiationPending() const
{
    return SSL_renegotiate_pending(m_ssl.get()) == 1;
}

int TlsTestServer::Renegotiations() const
{
    return static_cast<int>(SSL_num_renegotiations(m_ssl.get()));
}

engine::X509Ptr TlsTestServer::PeerCertificate() const
{
    return engine::X509Ptr(SSL_get1_peer_certificate(m_ssl.get()));
}

bool TlsTestServer::WaitUntil(const std::function<bool()>& ready)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyBoundMs);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Gives the byte count, 0 when the client closed, or -1 on a timeout or failure; an interrupted
// poll starts again with the full bound.
int TlsTestServer::ReadSocket(char* buffer, int capacity)
{
    pollfd watched{m_connection, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, kSafetyBoundMs);
    } while (ready < 0 && errno == EINTR);
    if (ready != 1) {
        return -1;
    }
    return static_cast<int>(::recv(m_connection, buffer, static_cast<std::size_t>(capacity), 0));
}

bool TlsTestServer::SendPending()
{
    const std::string records = TakePending();
    return records.empty() || SendRaw(records);
}

}  // namespace parlix::test
