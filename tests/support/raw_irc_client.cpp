// A plain IRC line client on loopback for integration tests.
#include "support/raw_irc_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace parlix::test {

// Connects on construction, then exchanges IRC lines over one blocking socket. WaitFor takes
// complete lines from m_partial and calls ReadAvailable for more bytes when none is left. Lines
// that do not match are dropped, while whatever follows the returned line stays buffered for the
// next call.
RawIrcClient::RawIrcClient(std::uint16_t port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

RawIrcClient::~RawIrcClient()
{
    ::close(m_fd);
}

void RawIrcClient::Send(const std::string& line)
{
    const std::string wire = line + "\r\n";
    ::send(m_fd, wire.data(), wire.size(), MSG_NOSIGNAL);
}

std::string RawIrcClient::WaitFor(const std::string& text, const std::function<void()>& idle)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // With "A\r\nB" buffered, this yields "A" and keeps "B" until its line feed arrives.
        for (std::size_t lf; (lf = m_partial.find('\n')) != std::string::npos;) {
            std::string line = m_partial.substr(0, lf);
            m_partial.erase(0, lf + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Answered before the match, so waiting for a PING also replies to it: "PING :x" gives
            // "PONG :x".
            if (line.starts_with("PING ")) Send("PONG " + line.substr(5));
            if (line.find(text) != std::string::npos) return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched{m_fd, POLLIN, 0};
        // With idle, poll returns at once and idle sets the pace of the loop; without it, poll
        // sleeps for the remaining time, clamped because a negative timeout would wait forever.
        const int ready = ::poll(&watched, 1, idle ? 0 : static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready == 1) {
            if (!ReadAvailable()) return {};
        } else if (idle) {
            idle();
        } else {
            return {};
        }
    }
    return {};
}

bool RawIrcClient::ReadAvailable()
{
    char buffer[4096];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    m_partial.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace parlix::test
