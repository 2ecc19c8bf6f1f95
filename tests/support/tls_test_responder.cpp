// The loopback revocation responder: one thread, one connection at a time, bounded waits.
#include "support/tls_test_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace parlix::test {
namespace {

// A safety bound for reading a request from the client under test; never reached by a sane one.
constexpr int kSafetyBoundMs = 20'000;

// Returns the port in host byte order, or 0 when the socket is invalid, as after a failed
// ListenOnLoopback.
std::uint16_t BoundPort(int socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    return ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? ntohs(address.sin_port) : 0;
}

// The port stays 0 in the zeroed address, so the kernel picks a free one that BoundPort reads
// back. Returns -1 on failure, with the socket closed.
int ListenOnLoopback()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 16) != 0) {
        if (listener >= 0) {
            ::close(listener);
        }
        return -1;
    }
    return listener;
}

// The request's head and, after it, a body of Content-Length bytes; empty when the client
// closed or stalled first. "POST /leaf.ocsp HTTP/1.0\r\nContent-Length: 83\r\n\r\n<83 bytes>"
std::string ReadRequest(int connection)
{
    std::string request;
    char buffer[4096];
    for (;;) {
        const std::size_t headEnd = request.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::size_t bodyLength = 0;
            const std::size_t field = request.find("Content-Length:");
            // A field name found beyond the head belongs to the body and is ignored. Without the
            // field the length stays 0, so a plain GET is complete at the blank line.
            if (field != std::string::npos && field < headEnd) {
                // 15 is the length of "Content-Length:"; strtoul skips the space after it and
                // stops at the CR.
                bodyLength = std::strtoul(request.c_str() + field + 15, nullptr, 10);
            }
            // In the example above the head ends at offset 44, so the request is complete at 44 +
            // 4 + 83 = 131 bytes.
            if (request.size() >= headEnd + 4 + bodyLength) {
                return request;
            }
        }
        pollfd watched{connection, POLLIN, 0};
        // The bound applies to each wait, so it starts again whenever more bytes arrive.
        if (::poll(&watched, 1, kSafetyBoundMs) != 1) {
            return {};
        }
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return {};
        }
        request.append(buffer, static_cast<std::size_t>(got));
    }
}

// send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a client that has gone away into an error, which ends the loop, instead of a SIGPIPE that
// would kill the test.
void SendAll(int connection, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

TlsTestResponder::TlsTestResponder() : m_listener(ListenOnLoopback()), m_stopFd(::eventfd(0, EFD_CLOEXEC))
{
    m_port = BoundPort(m_listener);
    // Started last, because Serve uses both descriptors straight away.
    m_thread = std::thread([this] { Serve(); });
}

TlsTestResponder::~TlsTestResponder()
{
    const std::uint64_t one = 1;
    // Makes the eventfd readable, which wakes the poll in Serve. The descriptors are closed only
    // after the join, when the thread no longer uses them.
    [[maybe_unused]] auto written = ::write(m_stopFd, &one, sizeof one);
    m_thread.join();
    for (int connection : m_heldConnections) {
        ::close(connection);
    }
    ::close(m_listener);
    ::close(m_stopFd);
}

std::string TlsTestResponder::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

// Creates the route or replaces its answer, also ending an earlier Ignore; the request count is
// kept.
void TlsTestResponder::Answer(const std::string& path, std::string body)
{
    std::lock_guard lock(m_lock);
    m_routes[path].silent = false;
    m_routes[path].body = std::move(body);
}

void TlsTestResponder::Ignore(const std::string& path)
{
    std::lock_guard lock(m_lock);
    m_routes[path].silent = true;
}

// Only paths set up by Answer or Ignore are counted, so another path gives 0 even if a client
// asked for it.
int TlsTestResponder::Requests(const std::string& path) const
{
    std::lock_guard lock(m_lock);
    const auto found = m_routes.find(path);
    return found == m_routes.end() ? 0 : found->second.requests;
}

std::string TlsTestResponder::UnusedUrl(const std::string& path)
{
    // A port bound and closed again: connecting to it is refused at once.
    const int probe = ListenOnLoopback();
    const std::uint16_t port = BoundPort(probe);
    ::close(probe);
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void TlsTestResponder::Serve()
{
    pollfd watched[2] = {{m_listener, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, -1);
        // A signal can interrupt poll without either descriptor being ready; that must not end the
        // thread.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // The stop signal is checked before the listener, so a connection waiting at shutdown is
        // not accepted.
        if (ready <= 0 || watched[1].revents != 0) {
            return;
        }
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            HandleConnection(connection);
        }
    }
}

void TlsTestResponder::HandleConnection(int connection)
{
    const std::string request = ReadRequest(connection);
    const std::size_t pathStart = request.find(' ');
    const std::size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
    // The path lies between the first two spaces: in "GET /a.crl HTTP/1.0" they are at 3 and 10,
    // which gives the 6 characters "/a.crl". An empty or malformed request gives an empty path.
    const std::string path = pathEnd == std::string::npos ? std::string() : request.substr(pathStart + 1, pathEnd - pathStart - 1);
    std::string reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    {
        std::lock_guard lock(m_lock);
        const auto found = m_routes.find(path);
        if (found != m_routes.end()) {
            // Counted before the reply goes out, so a test that has its answer also sees the
            // request in Requests.
            ++found->second.requests;
            if (found->second.silent) {
                // Kept open without a reply, so the client has to run into its own time limit. The
                // destructor closes it.
                m_heldConnections.push_back(connection);
                return;
            }
            reply = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                    + std::to_string(found->second.body.size()) + "\r\n\r\n" + found->second.body;
        }
    }
    // Sent after the lock is released, so a slow client doesn't block Answer, Ignore or Requests.
    SendAll(connection, reply);
    ::close(connection);
}

}  // namespace parlix::test
