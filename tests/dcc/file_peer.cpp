// FilePeer on plain BSD sockets.
#include "dcc/file_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace parlix::dcc::test {

namespace {

// A TCP socket bound to 127.0.0.1 on a free port.
int BoundLoopbackSocket(std::int32_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port stays 0 from the initialisation, which asks the kernel to pick a free one at bind.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Only the kernel knows the chosen port after bind, so it is read back through getsockname.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

bool SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a receiver that has gone away into an error return; a SIGPIPE would
        // end the whole test process. A send may take just part of the bytes, so the loop
        // continues from the count already sent.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FilePeer::FilePeer(std::string bytes, Then then) : m_bytes(std::move(bytes)), m_then(then)
{
    // Listening starts before the constructor returns, so a client may connect at once and waits
    // in the backlog until the thread accepts it.
    m_listenFd = BoundLoopbackSocket(m_port);
    ::listen(m_listenFd, 1);
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    // Started last, because Serve reads both descriptors, the bytes and the mode.
    m_thread = std::thread(&FilePeer::Serve, this);
}

FilePeer::~FilePeer()
{
    const std::uint64_t one = 1;
    // Nobody reads the eventfd, so it stays readable and ends whichever poll in Serve is reached.
    // The descriptors are closed after the join because the thread still uses them.
    [[maybe_unused]] auto written = ::write(m_stopFd, &one, sizeof one);
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_stopFd);
}

void FilePeer::Serve()
{
    pollfd waits[] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    // Waits without a time limit for a connection or the stop signal; the stop wins when both are
    // ready.
    if (::poll(waits, 2, -1) <= 0 || (waits[1].revents & POLLIN) != 0) return;
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    m_connected = true;
    bool open = SendAll(fd, m_bytes);
    while (open && m_then == Then::KeepSending) open = SendAll(fd, m_bytes);
    if (m_then == Then::StayOpen) {
        pollfd stop{m_stopFd, POLLIN, 0};
        ::poll(&stop, 1, -1);
    }
    ::close(fd);
}

// Bound in the body: the member initialisers have run by then, so the port written stays.
RefusingPort::RefusingPort()
{
    m_fd = BoundLoopbackSocket(m_port);
}

RefusingPort::~RefusingPort()
{
    ::close(m_fd);
}

}  // namespace parlix::dcc::test
