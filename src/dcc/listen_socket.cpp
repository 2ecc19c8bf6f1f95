// Listening for one transfer connection within the port range of the settings.
#include "dcc/listen_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace parlix::dcc {

namespace {

// The address as a socket address of port 0; false when it is not numeric.
bool SocketAddress(const std::string& address, sockaddr_storage& storage, socklen_t& length)
{
    // Both pointers view the same storage. The caller passes it zeroed, so the port and the fields
    // not set here stay 0.
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, address.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        length = sizeof *ipv4;
        return true;
    }
    if (::inet_pton(AF_INET6, address.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        length = sizeof *ipv6;
        return true;
    }
    return false;
}

void SetPort(sockaddr_storage& storage, std::uint16_t port)
{
    // Relies on the family that SocketAddress stored, so that call has to come first.
    if (storage.ss_family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&storage)->sin_port = htons(port);
    } else {
        reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port = htons(port);
    }
}

std::uint16_t PortOf(const sockaddr_storage& storage)
{
    return ntohs(storage.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(&storage)->sin_port
                                              : reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
}

// Listening at storage with its port, or -1.
int ListenOn(sockaddr_storage storage, socklen_t length)
{
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // One peer is served: a backlog of one keeps others from queueing up.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int ListenAt(const std::string& address, settings::DccPortRange ports, std::uint16_t& port)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (!SocketAddress(address, storage, length)) return -1;
    // For any port both bounds become 0, so the loop runs once and binding to port 0 lets the
    // system pick a free one.
    const int first = ports.Any() ? 0 : ports.first;
    const int last = ports.Any() ? 0 : ports.last;
    // The counter is an int because a 16-bit one would wrap from 65535 to 0 and never pass a last
    // port of 65535. A range whose first is above its last tries nothing and gives -1.
    for (int candidate = first; candidate <= last; ++candidate) {
        SetPort(storage, static_cast<std::uint16_t>(candidate));
        const int fd = ListenOn(storage, length);
        // A failure to create, bind or listen moves on to the next port; with 5000 taken in 5000
        // to 5002, 5001 is tried next.
        if (fd < 0) continue;
        sockaddr_storage bound{};
        socklen_t boundLength = sizeof bound;
        // Asking the socket is the only way to learn the port when 0 was bound. For a fixed
        // candidate it gives the same number back.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0) {
            ::close(fd);
            return -1;
        }
        port = PortOf(bound);
        // The caller now owns the descriptor and has to close it.
        return fd;
    }
    return -1;
}

int AcceptOne(int listenFd)
{
    // A listener from ListenAt is non-blocking, so this also returns -1 at once when no connection
    // is waiting. The listener itself stays open.
    return ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace parlix::dcc
