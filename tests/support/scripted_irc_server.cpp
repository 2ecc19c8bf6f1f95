// ScriptedIrcServer: loopback listener, a reader thread recording the client's lines.
#include "support/scripted_irc_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace parlix::test {

// Plays the server side of one IRC connection on loopback: the test's thread sends raw bytes while
// a reader thread splits what arrives into lines. Accept starts the reader for a new client, and
// CloseClient stops and joins it; the destructor and the next Accept go through CloseClient too.
// The mutex guards the client descriptor, the partial line, the recorded lines and both flags, and
// one condition variable announces new lines, a closed client and resumed reading. Recorded lines
// and the search position carry over from one client to the next.
ScriptedIrcServer::ScriptedIrcServer()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back after the bind.
    address.sin_port = 0;
    ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listenFd, 4);
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

ScriptedIrcServer::~ScriptedIrcServer()
{
    CloseClient();
    for (int fd : m_fillers) ::close(fd);
    if (m_listenFd >= 0) ::close(m_listenFd);
}

void ScriptedIrcServer::StallNewConnections()
{
    ::listen(m_listenFd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, so connect returns at once even for a filler whose handshake never
        // completes. The fillers stay open until the destructor to keep the queue full.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_fillers.push_back(fd);
    }
}

bool ScriptedIrcServer::Accept(int timeoutMs)
{
    // The old reader must be joined first: assigning to a std::thread that is still joinable ends
    // the program.
    CloseClient();
    pollfd watched{m_listenFd, POLLIN, 0};
    if (::poll(&watched, 1, timeoutMs) <= 0) return false;
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
        std::lock_guard lock(m_mutex);
        m_clientFd = fd;
        m_clientClosed = false;
        m_partial.clear();
    }
    m_reader = std::thread([this, fd] { ReadClient(fd); });
    return true;
}

void ScriptedIrcServer::ReadClient(int fd)
{
    char buffer[4096];
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // A pause takes hold before the next recv; a recv that is already waiting still
            // records what it gets.
            m_changed.wait(lock, [this] { return !m_paused; });
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        std::lock_guard lock(m_mutex);
        if (n <= 0) {
            m_clientClosed = true;
            m_changed.notify_all();
            return;
        }
        m_partial.append(buffer, static_cast<std::size_t>(n));
        // A recv can end inside a line, so the rest stays in m_partial: "NICK a" and then
        // "my\r\nUS" record "NICK amy" and keep "US".
        for (std::size_t lf; (lf = m_partial.find('\n')) != std::string::npos;) {
            std::string line = m_partial.substr(0, lf);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_lines.push_back(std::move(line));
            m_partial.erase(0, lf + 1);
        }
        m_changed.notify_all();
    }
}

void ScriptedIrcServer::Send(std::string_view bytes)
{
    int fd;
    {
        // Only the descriptor is read under the lock. A send that blocks while holding it would
        // stop the reader from recording lines.
        std::lock_guard lock(m_mutex);
        fd = m_clientFd;
    }
    if (fd >= 0) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::string ScriptedIrcServer::WaitForLine(std::string_view prefix, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    std::string found;
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (std::size_t i = m_searchFrom; i < m_lines.size(); ++i) {
            if (m_lines[i].starts_with(prefix)) {
                found = m_lines[i];
                // A match also passes over the lines before it, so later waits don't see them. A
                // timeout leaves the position unchanged.
                m_searchFrom = i + 1;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::string ScriptedIrcServer::Welcome()
{
    // The search only moves forward, so NICK is found here only if it arrives after USER.
    WaitForLine("USER ");
    const std::string nickLine = WaitForLine("NICK ");
    const std::string nick = nickLine.size() > 5 ? nickLine.substr(5) : "";
    Send(":irc.test 001 " + nick + " :Welcome to the test network " + nick + "\r\n");
    return nick;
}

std::vector<std::string> ScriptedIrcServer::Lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void ScriptedIrcServer::PauseReading()
{
    std::lock_guard lock(m_mutex);
    m_paused = true;
    // A fixed small buffer: the kernel would otherwise let it grow to megabytes.
    const int size = 16 * 1024;
    if (m_clientFd >= 0) ::setsockopt(m_clientFd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

void ScriptedIrcServer::ResumeReading()
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_changed.notify_all();
}

void ScriptedIrcServer::CloseClient()
{
    int fd;
    {
        std::lock_guard lock(m_mutex);
        fd = m_clientFd;
        m_clientFd = -1;
        // A paused reader waits on this flag and would never reach recv, so the join below would
        // hang.
        m_paused = false;
    }
    m_changed.notify_all();
    // The shutdown makes a blocked recv return. The close waits for the join, so the descriptor
    // number can't be reused while the reader still holds it.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    if (m_reader.joinable()) m_reader.join();
    if (fd >= 0) ::close(fd);
}

bool ScriptedIrcServer::WaitForClientClose(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // The reader sets this flag when recv returns 0 or fails, so a close goes unnoticed while
    // reading is paused.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_clientClosed; });
}

}  // namespace parlix::test
