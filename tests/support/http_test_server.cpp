// The loopback HTTP test server: an accept thread, one thread per connection (keep-alive), TLS
// through OpenSSL over memory BIOs so that every socket write can refuse SIGPIPE.
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <strings.h>

#include "engine/net/tls_openssl_ptr.h"
#include "support/tls_test_pki.h"

namespace parlix::test {
namespace {

// Only a broken client makes a test wait this long.
constexpr auto kSafetyBound = std::chrono::seconds(20);

// Comparing the sizes first keeps strncasecmp inside both views, which need not end in a null
// character.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Strips blanks and tabs at both ends: for " a b " first is 1 and last is 3, so three characters,
// "a b", remain. Text of blanks only gives an empty view.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An unlisted status still gets a valid status line, for example "418 Status"; clients go by the
// number.
const char* Reason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool HasHeader(const HttpHeaders& headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsIgnoringCase(h.first, name); });
}

}  // namespace

// The first header of that name wins. A missing header and an empty one both give an empty string,
// so use HasHeader to tell them apart.
std::string HttpRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoringCase(key, name)) {
            return value;
        }
    }
    return {};
}

bool HttpRequest::HasHeader(std::string_view name) const
{
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    return test::HasHeader(headers, name);
}

struct HttpTestServer::Tls {
    TlsKeyPair identity;
    engine::SslCtxPtr context;
};

// One accepted connection: the socket, TLS state when on, and bytes read but not yet used.
struct HttpTestServer::Connection {
    int fd = -1;
    std::size_t index = 0;
    engine::SslPtr ssl;
    BIO* incoming = nullptr;  // owned by ssl
    // Owned by ssl as well: SSL_set_bio hands over both BIOs, so neither is freed separately.
    BIO* outgoing = nullptr;
    // May hold more than the current request needs; the rest stays here for the next read on a
    // kept-alive connection.
    std::string buffered;
    std::thread thread;

    // send may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL turns
    // a vanished client into a false result instead of a signal that would end the test program.
    bool SendRaw(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // OpenSSL writes its records only into the outgoing memory BIO, so they reach the client when
    // this copies them to the socket. With nothing pending it sends nothing and returns true.
    bool FlushTls()
    {
        std::string records(BIO_ctrl_pending(outgoing), '\0');
        if (!records.empty()) {
            BIO_read(outgoing, records.data(), static_cast<int>(records.size()));
        }
        return SendRaw(records);
    }

    // Feeds the next socket bytes to OpenSSL; false at the end of the connection.
    bool FeedTls()
    {
        char chunk[16384];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        BIO_write(incoming, chunk, static_cast<int>(n));
        return true;
    }

    // Repeats the step until OpenSSL is done: send what it produced, then hand it the client's
    // next bytes.
    bool Handshake()
    {
        for (;;) {
            const int result = SSL_do_handshake(ssl.get());
            if (result == 1) {
                // The last step can leave records in the BIO that the client still waits for.
                return FlushTls();
            }
            // Flushing comes first, because the client answers only after it has the server's
            // records, and an alert should go out even when the handshake failed. Only WANT_READ
            // means that more input can help.
            if (!FlushTls() || SSL_get_error(ssl.get(), result) != SSL_ERROR_WANT_READ || !FeedTls()) {
                return false;
            }
        }
    }

    bool Send(std::string_view bytes)
    {
        if (!ssl) {
            return SendRaw(bytes);
        }
        // SSL_write with no bytes would not report success, and replies with an empty body do come
        // through here.
        if (!bytes.empty() && SSL_write(ssl.get(), bytes.data(), static_cast<int>(bytes.size())) <= 0) {
            return false;
        }
        return FlushTls();
    }

    // Appends the next bytes received to buffered; false at the end of the connection.
    bool Receive()
    {
        char chunk[16384];
        if (!ssl) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                return false;
            }
            buffered.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        // One TLS record can arrive in several socket reads, so the loop feeds OpenSSL until it
        // yields plain bytes. A closed TLS session gives an error other than WANT_READ and ends
        // it.
        for (;;) {
            const int n = SSL_read(ssl.get(), chunk, sizeof chunk);
            if (n > 0) {
                buffered.append(chunk, static_cast<std::size_t>(n));
                return true;
            }
            if (!FlushTls() || SSL_get_error(ssl.get(), n) != SSL_ERROR_WANT_READ || !FeedTls()) {
                return false;
            }
        }
    }

    // The next line without its CRLF; nothing at the end of the connection.
    std::optional<std::string> ReadLine()
    {
        // The whole buffer is searched after each read, so a CR and LF that arrive separately are
        // still found together.
        std::size_t end;
        while ((end = buffered.find("\r\n")) == std::string::npos) {
            if (!Receive()) {
                return std::nullopt;
            }
        }
        std::string line = buffered.substr(0, end);
        buffered.erase(0, end + 2);
        return line;
    }

    std::optional<std::string> ReadExactly(std::size_t count)
    {
        // A count of 0 returns an empty string without touching the socket.
        while (buffered.size() < count) {
            if (!Receive()) {
                return std::nullopt;
            }
        }
        std::string bytes = buffered.substr(0, count);
        buffered.erase(0, count);
        return bytes;
    }

    // A chunked body: "5\r\nhello\r\n0\r\n\r\n" gives "hello" (extensions and trailers ignored).
    std::optional<std::string> ReadChunked()
    {
        std::string body;
        for (;;) {
            const auto sizeLine = ReadLine();
            if (!sizeLine) {
                return std::nullopt;
            }
            std::size_t size = 0;
            // Parsing stops at the first character that is no hex digit, so "1a;name=x" gives 26
            // and the extension is ignored.
            const auto [end, error] = std::from_chars(sizeLine->data(), sizeLine->data() + sizeLine->size(), size, 16);
            if (error != std::errc{}) {
                return std::nullopt;
            }
            if (size == 0) {
                // The trailer lines and the closing blank line must be consumed, or the next
                // request on this connection would start with them.
                for (auto trailer = ReadLine(); trailer && !trailer->empty(); trailer = ReadLine()) {
                }
                return body;
            }
            // The two extra bytes are the CRLF after the data: for size 5 seven bytes are read and
            // five are appended.
            const auto chunk = ReadExactly(size + 2);
            if (!chunk) {
                return std::nullopt;
            }
            body.append(*chunk, 0, size);
        }
    }

    // The next request on this connection; nothing when the connection ended or broke the rules.
    std::optional<HttpRequest> ReadRequest()
    {
        // A client that is not speaking HTTP (a TLS hello, say) is cut off at once instead of
        // being kept waiting for a line that never comes.
        if (buffered.empty() && !Receive()) {
            return std::nullopt;
        }
        // HTTP methods start with a capital letter, whereas a TLS hello starts with byte 0x16. The
        // index is valid because a successful Receive adds at least one byte.
        if (buffered[0] < 'A' || buffered[0] > 'Z') {
            return std::nullopt;
        }
        const auto requestLine = ReadLine();
        if (!requestLine) {
            return std::nullopt;
        }
        HttpRequest request;
        request.connection = index;
        const auto firstSpace = requestLine->find(' ');
        const auto lastSpace = requestLine->rfind(' ');
        // Two different spaces are needed to separate method, target and version.
        if (firstSpace == std::string::npos || lastSpace == firstSpace) {
            return std::nullopt;
        }
        request.method = requestLine->substr(0, firstSpace);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the two characters
        // from 4, "/a".
        request.target = requestLine->substr(firstSpace + 1, lastSpace - firstSpace - 1);
        request.version = requestLine->substr(lastSpace + 1);
        for (auto line = ReadLine(); line && !line->empty(); line = ReadLine()) {
            const auto colon = line->find(':');
            if (colon == std::string::npos) {
                return std::nullopt;
            }
            const std::string_view text = *line;
            // Only the first colon splits, so a value such as "localhost:8080" keeps its own.
            request.headers.emplace_back(text.substr(0, colon), Trim(text.substr(colon + 1)));
        }
        // A client that sent this header may hold its body back until the interim reply arrives,
        // so it has to go out before the body is read.
        if (EqualsIgnoringCase(request.Header("Expect"), "100-continue") && !Send("HTTP/1.1 100 Continue\r\n\r\n")) {
            return std::nullopt;
        }
        // Starts as an empty string, not as nothing, so a request without a body passes the check
        // below.
        std::optional<std::string> body = std::string();
        // Chunked encoding takes precedence; a Content-Length sent along with it is not looked at.
        if (EqualsIgnoringCase(request.Header("Transfer-Encoding"), "chunked")) {
            request.chunked = true;
            body = ReadChunked();
        } else if (request.HasHeader("Content-Length")) {
            const std::string length = request.Header("Content-Length");
            std::size_t count = 0;
            if (std::from_chars(length.data(), length.data() + length.size(), count).ec != std::errc{}) {
                return std::nullopt;
            }
            body = ReadExactly(count);
        }
        if (!body) {
            return std::nullopt;
        }
        request.body = std::move(*body);
        return request;
    }
};

HttpTestServer::HttpTestServer() : HttpTestServer(Options{}) {}

HttpTestServer::HttpTestServer(Options options) : m_options(std::move(options))
{
    if (m_options.tls) {
        m_tls = std::make_unique<Tls>();
        LeafOptions leaf;
        leaf.dnsNames = m_options.dnsNames;
        leaf.ipAddresses = m_options.ipAddresses;
        // Without the test CA's signature the certificate signs itself, which lets a test check
        // how a client treats an issuer it does not know.
        leaf.selfSigned = !m_options.signedByTestCa;
        m_tls->identity = TlsTestPki::Instance().Issue(leaf);
        // One context serves all connections. It is complete before the accept thread starts, so
        // the connection threads read it without the lock.
        m_tls->context.reset(SSL_CTX_new(TLS_server_method()));
        SSL_CTX_use_certificate(m_tls->context.get(), m_tls->identity.certificate.get());
        SSL_CTX_use_PrivateKey(m_tls->context.get(), m_tls->identity.key.get());
    }

    m_listener = ::socket(m_options.ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Large enough for either address family. The port stays 0, which makes the system pick a free
    // one.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (m_options.ipv6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        length = sizeof v6;
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof v4;
    }
    // getsockname reads back the port the system chose. If one of the three calls fails, m_port is
    // left as it was.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_listener, 16) == 0
        && ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(m_options.ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                      : reinterpret_cast<sockaddr_in&>(address).sin_port);
    }
    // Started last, because AcceptLoop and Serve use the listener, the options and the TLS context
    // at once.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a connection being accepted is either already in m_connections
        // and shut down below, or AcceptLoop sees the flag and closes it.
        m_stopping = true;
        // Shutting down wakes the threads blocked in accept and recv; the descriptors are closed
        // only after the threads ended, so none of them can use a number that was reused.
        ::shutdown(m_listener, SHUT_RDWR);
        for (const auto& connection : m_connections) {
            ::shutdown(connection->fd, SHUT_RDWR);
        }
    }
    m_changed.notify_all();
    // The lock must be free here, since the threads take it before they end. Once the accept
    // thread has ended, m_connections no longer grows and can be walked without the lock.
    m_acceptThread.join();
    for (const auto& connection : m_connections) {
        connection->thread.join();
        ::close(connection->fd);
    }
    ::close(m_listener);
}

// Replies are queued in the order given; NextReply decides which request gets which.
void HttpTestServer::Reply(HttpReply reply)
{
    std::lock_guard lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

// Nothing here clears the flag again, so after one call later held replies go out without waiting.
void HttpTestServer::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

// Returns a copy, because the connection threads may add requests while the test looks at the
// result.
std::vector<HttpRequest> HttpTestServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t HttpTestServer::Connections() const
{
    std::lock_guard lock(m_mutex);
    // Counts the connections accepted so far, including ended ones, since entries stay until the
    // server is destroyed.
    return m_connections.size();
}

// Wakes on every change and checks the count again; false means the safety bound passed first.
bool HttpTestServer::WaitForRequests(std::size_t count) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kSafetyBound, [&] { return m_requests.size() >= count; });
}

// Counts the replies recorded by CountAbandoned, which are the ones a client left while they were
// trickling or part of an endless stream.
bool HttpTestServer::WaitForAbandonedReplies(std::size_t count) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kSafetyBound, [&] { return m_abandoned >= count; });
}

void HttpTestServer::AcceptLoop()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // Taken only after accept returned, so that waiting for a client does not block the other
        // threads or the destructor.
        std::lock_guard lock(m_mutex);
        if (fd < 0 || m_stopping) {
            if (fd >= 0) {
                ::close(fd);
            }
            return;
        }
        // Without this the system may gather small writes, and trickled bytes would arrive in
        // clumps.
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->index = m_connections.size();
        // The reference stays valid while the vector grows, because the vector holds pointers and
        // the Connection itself does not move.
        Connection& served = *connection;
        m_connections.push_back(std::move(connection));
        // Assigned while the lock is held, so the destructor cannot meet an entry whose thread is
        // not set yet.
        served.thread = std::thread([this, &served] { Serve(served); });
    }
}

void HttpTestServer::Serve(Connection& connection)
{
    if (m_tls) {
        connection.ssl.reset(SSL_new(m_tls->context.get()));
        connection.incoming = BIO_new(BIO_s_mem());
        connection.outgoing = BIO_new(BIO_s_mem());
        // An empty memory BIO would otherwise look like the end of the stream. With -1 OpenSSL
        // reports WANT_READ, which Handshake and Receive rely on to fetch more bytes.
        BIO_set_mem_eof_return(connection.incoming, -1);
        SSL_set_bio(connection.ssl.get(), connection.incoming, connection.outgoing);
        SSL_set_accept_state(connection.ssl.get());
        if (!connection.Handshake()) {
            ::shutdown(connection.fd, SHUT_RDWR);
            return;
        }
    }
    for (;;) {
        auto request = connection.ReadRequest();
        if (!request) {
            break;
        }
        // Has to be read before the request is moved into m_requests.
        const bool clientCloses = EqualsIgnoringCase(request->Header("Connection"), "close");
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(std::move(*request));
        }
        // Announced before the reply is chosen or held, so a test can wait for the request and
        // then call Release.
        m_changed.notify_all();

        const HttpReply reply = NextReply();
        // Holds back even the status line; a false result means the server is stopping.
        if (reply.hold == HttpReply::Hold::HoldReply && !WaitForRelease()) {
            break;
        }
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
        for (const auto& [name, value] : reply.headers) {
            head += name + ": " + value + "\r\n";
        }
        // Either kind of chunk selects chunked encoding, and then reply.body is not sent unless
        // the reply trickles.
        const bool chunked = !reply.chunks.empty() || !reply.endlessChunk.empty();
        if (chunked) {
            // A chunked reply carries no Content-Length from here; otherwise one the test set
            // itself is kept, so it may differ from the body's real size.
            head += "Transfer-Encoding: chunked\r\n";
        } else if (reply.contentLength && !test::HasHeader(reply.headers, "Content-Length")) {
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        }
        // Without a length only the end of the connection marks the end of the body, so it is
        // announced here and the loop ends after the body.
        if (!reply.contentLength) {
            head += "Connection: close\r\n";
        }
        head += "\r\n";
        if (reply.trickle.count() > 0) {
            // The joined string is a temporary that lives until the whole condition is evaluated,
            // so the view passed to Trickle stays valid.
            if (!Trickle(connection, head + reply.body, reply.trickle) || !reply.contentLength || clientCloses) {
                break;
            }
            continue;
        }
        if (!connection.Send(head)) {
            // A client may give up a stream that never ends before its first byte (Stop at once).
            if (!reply.endlessChunk.empty()) CountAbandoned();
            break;
        }
        if (chunked) {
            if (!SendChunks(connection, reply) || clientCloses) {
                break;
            }
            continue;
        }
        // At this point the client already has the head and is waiting for the body.
        if (reply.hold == HttpReply::Hold::HoldBody && !WaitForRelease()) {
            break;
        }
        // The connection is kept for another request only when the body was sent, its length was
        // known and the client did not ask to close.
        if (!connection.Send(reply.body) || !reply.contentLength || clientCloses) {
            break;
        }
    }
    // Tells a TLS client that the stream ended on purpose; the notice lies in the memory BIO until
    // FlushTls sends it. The descriptor itself is closed by the destructor.
    if (connection.ssl) {
        SSL_shutdown(connection.ssl.get());
        connection.FlushTls();
    }
    ::shutdown(connection.fd, SHUT_RDWR);
}

// The position is shared by all connections, so replies go out in the order requests arrive. An
// empty queue gives a default reply and does not advance it.
HttpReply HttpTestServer::NextReply()
{
    std::lock_guard lock(m_mutex);
    if (m_replies.empty()) {
        return {};
    }
    // The last reply repeats: with two queued, positions 0, 1 and 2 give replies 0, 1 and 1.
    const std::size_t index = std::min(m_nextReply, m_replies.size() - 1);
    ++m_nextReply;
    return m_replies[index];
}

// Sends one byte at a time, each as its own TLS record when TLS is on. A client that leaves midway
// is counted as abandoned, a stopping server is not.
bool HttpTestServer::Trickle(Connection& connection, std::string_view bytes, std::chrono::milliseconds pause)
{
    for (const char byte : bytes) {
        if (!connection.Send(std::string_view(&byte, 1))) {
            CountAbandoned();
            return false;
        }
        std::unique_lock lock(m_mutex);
        // The wait is the pause between bytes; the destructor's notification cuts it short.
        if (m_changed.wait_for(lock, pause, [&] { return m_stopping; })) {
            return false;
        }
    }
    return true;
}

bool HttpTestServer::SendChunks(Connection& connection, const HttpReply& reply)
{
    // Puts the size in hex before the data: 26 bytes start with "1a" and a CRLF.
    const auto chunk = [](std::string_view data) {
        char size[20];
        const auto end = std::to_chars(size, size + sizeof size, data.size(), 16).ptr;
        return std::string(size, end) + "\r\n" + std::string(data) + "\r\n";
    };
    for (std::size_t i = 0; i < reply.chunks.size(); ++i) {
        // The index counts from 0, so 0 holds back the first chunk. An index past the last chunk
        // holds nothing.
        if (reply.hold == HttpReply::Hold::HoldBody && i == reply.holdBeforeChunk && !WaitForRelease()) {
            return false;
        }
        if (!connection.Send(chunk(reply.chunks[i]))) {
            // Given up before the endless part began: still a stream the client left.
            if (!reply.endlessChunk.empty()) CountAbandoned();
            return false;
        }
    }
    if (!reply.endlessChunk.empty()) {
        const std::string again = chunk(reply.endlessChunk);
        // Ends only when a send fails because the client left, or when the server stops; both
        // return false and make Serve close the connection.
        for (;;) {
            if (!connection.Send(again)) {
                CountAbandoned();
                return false;
            }
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_for(lock, reply.endlessPause, [&] { return m_stopping; })) {
                return false;
            }
        }
    }
    // The zero-size chunk marks a complete body. With cutAfterChunks it is left out and false is
    // returned, so the client sees the connection end in the middle of the body.
    return !reply.cutAfterChunks && connection.Send("0\r\n\r\n");
}

// Takes the lock itself, so it must be called without it; the callers do so before they lock for
// their pause.
void HttpTestServer::CountAbandoned()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_abandoned;
    }
    m_changed.notify_all();
}

bool HttpTestServer::WaitForRelease()
{
    std::unique_lock lock(m_mutex);
    // This wait has no time limit: it ends with Release or with the destructor. Stopping wins when
    // both flags are set, so no reply is sent during shutdown.
    m_changed.wait(lock, [&] { return m_released || m_stopping; });
    return !m_stopping;
}

}  // namespace parlix::test
