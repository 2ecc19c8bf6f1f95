// The benchmark's end of one loopback connection: listen, accept, write and wait for lines.
#include "loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace bench_flood {

LoopbackPeer::LoopbackPeer()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero here, so the kernel picks a free one at bind, and getsockname below
    // writes it back into the same address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 1) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listenFd >= 0) ::close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer()
{
    // The shutdown ends a recv the reader is blocked in; without it the join could wait forever.
    // The descriptor is closed only after the join, so its number cannot be reused while the
    // reader still holds it.
    if (m_clientFd >= 0) ::shutdown(m_clientFd, SHUT_RDWR);
    if (m_reader.joinable()) m_reader.join();
    if (m_clientFd >= 0) ::close(m_clientFd);
    if (m_listenFd >= 0) ::close(m_listenFd);
}

bool LoopbackPeer::Accept(std::chrono::milliseconds limit)
{
    pollfd waiting{m_listenFd, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(limit.count())) != 1) return false;
    m_clientFd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_clientFd < 0) return false;
    m_reader = std::thread([this] { ReadClient(); });
    return true;
}

bool LoopbackPeer::SendAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the process. A send may take only part of the bytes, hence the
        // loop.
        const ssize_t sent = ::send(m_clientFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void LoopbackPeer::ReadClient()
{
    std::string partial;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(m_clientFd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        // Taken before the lock, so waiting for the mutex does not delay the stamp; lines
        // completed by the same read share it.
        const auto now = Clock::now();
        partial.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        std::lock_guard lock(m_mutex);
        // Reading "one\r\ntw" stores "one" and keeps "tw" until a later read brings its newline.
        while ((end = partial.find('\n')) != std::string::npos) {
            std::string line = partial.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_lines.push_back({std::move(line), now});
            partial.erase(0, end + 1);
        }
        m_changed.notify_all();
    }
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

std::optional<LoopbackPeer::Arrival> LoopbackPeer::WaitForLine(std::string_view text, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    std::optional<Arrival> found;
    // Lines passed over are not searched again by later calls: a match at index 4 leaves
    // m_searchFrom at 5. Stored lines are checked before m_closed, so those that arrived before
    // the client left are still found.
    m_changed.wait_for(lock, limit, [&] {
        for (; m_searchFrom < m_lines.size(); ++m_searchFrom) {
            if (m_lines[m_searchFrom].line.find(text) != std::string::npos) {
                found = m_lines[m_searchFrom++];
                return true;
            }
        }
        return m_closed;
    });
    return found;
}

}  // namespace bench_flood
