// FilePeer on plain BSD sockets.
#include "dcc/file_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace parlix::dcc::test {

namespace {

// The most that SendAwaitingAcks sends before it waits for a matching count.
constexpr std::size_t kAckedBlock = 4096;

// A TCP socket bound to ::1 on a free port.
int BoundIpv6LoopbackSocket(std::int32_t& port)
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The port was left at zero, so bind picked a free one; getsockname reads it back.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin6_port);
    return fd;
}

// A TCP socket bound to 127.0.0.1 on a free port.
int BoundLoopbackSocket(std::int32_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a closed connection into a
// false result, where SIGPIPE would end the whole test process.
bool SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one 4-byte count, most significant byte first.
bool ReadAck(int fd, std::uint32_t& ack)
{
    unsigned char bytes[4];
    std::size_t got = 0;
    // TCP may deliver the four bytes in pieces, so it reads on until all are there; a close midway
    // returns false.
    while (got < sizeof bytes) {
        const ssize_t n = ::recv(fd, bytes + got, sizeof bytes - got, 0);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    // The bytes are widened before shifting, since a first byte of 128 or more would overflow an
    // int. Bytes 0, 0, 16, 0 give 4096.
    ack = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
    return true;
}

}  // namespace

// The port is bound and listening before the constructor returns, so a client can connect at once.
// The thread starts last because Serve uses both descriptors.
FilePeer::FilePeer(std::string bytes, Then then, bool ipv6, std::int64_t ackBase)
    : m_bytes(std::move(bytes)), m_then(then), m_ackBase(ackBase)
{
    m_listenFd = ipv6 ? BoundIpv6LoopbackSocket(m_port) : BoundLoopbackSocket(m_port);
    ::listen(m_listenFd, 1);
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread(&FilePeer::Serve, this);
}

// Wakes Serve, joins it and only then closes the descriptors it uses. The eventfd ends the poll
// waits only; a thread blocked in send or recv needs the other end to act or close.
FilePeer::~FilePeer()
{
    // An eventfd takes exactly eight bytes, hence the 64-bit type.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_stopFd, &one, sizeof one);
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listenFd);
    ::close(m_stopFd);
}

void FilePeer::Serve()
{
    pollfd waits[] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    // Waits without a time limit for a client or the stop signal; if both are ready, stop wins.
    if (::poll(waits, 2, -1) <= 0 || (waits[1].revents & POLLIN) != 0) return;
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    m_connected = true;
    if (m_then == Then::AwaitAcks || m_then == Then::AcksAtTheEnd) {
        if (m_then == Then::AwaitAcks) SendAwaitingAcks(fd);
        else SendThenReadAcks(fd);
        ::close(fd);
        return;
    }
    // Sends everything once. KeepSending repeats until a send fails, StayOpen holds the connection
    // until the destructor signals, and otherwise it closes straight away.
    bool open = SendAll(fd, m_bytes);
    while (open && m_then == Then::KeepSending) open = SendAll(fd, m_bytes);
    if (m_then == Then::StayOpen) {
        pollfd stop{m_stopFd, POLLIN, 0};
        ::poll(&stop, 1, -1);
    }
    ::close(fd);
}

void FilePeer::SendAwaitingAcks(int fd)
{
    std::size_t sent = 0;
    while (sent < m_bytes.size()) {
        // The last block may be shorter: 10000 bytes go out as 4096, 4096 and 1808.
        const std::size_t block = std::min(kAckedBlock, m_bytes.size() - sent);
        if (!SendAll(fd, m_bytes.substr(sent, block))) return;
        sent += block;
        std::uint32_t ack = 0;
        // The receiver may count a block in several steps, so all counts are kept until one equals
        // the total. Totals wrap at 32 bits: base 4294963200 plus 4096 is awaited as 0.
        do {
            if (!ReadAck(fd, ack)) return;
            m_acks.push_back(ack);
        } while (ack != static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_ackBase) + sent));
    }
}

// Sends everything before reading a single count, so the counts pile up against a tiny receive
// buffer meanwhile.
void FilePeer::SendThenReadAcks(int fd)
{
    const int small = 1;  // the system's smallest receive buffer
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    constexpr std::size_t kSmallBlock = 512;
    for (std::size_t sent = 0; sent < m_bytes.size(); sent += kSmallBlock) {
        if (!SendAll(fd, m_bytes.substr(sent, kSmallBlock))) return;
    }
    const auto last = static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_ackBase) + m_bytes.size());
    // Starting at 0 means nothing is read when the expected total is 0, as with no bytes and base
    // 0.
    std::uint32_t ack = 0;
    while (ack != last && ReadAck(fd, ack)) m_acks.push_back(ack);
}

// Joining first means the thread no longer writes the list. With StayOpen this would wait forever,
// as only the destructor signals stop. A second call returns an empty list.
std::vector<std::uint32_t> FilePeer::TakeAcks()
{
    if (m_thread.joinable()) m_thread.join();
    return std::move(m_acks);
}

// Bound in the body: the member initialisers have run by then, so the port written stays.
RefusingPort::RefusingPort()
{
    // Bound but never put into listening, so connections are refused while the port stays reserved
    // until the destructor closes it.
    m_fd = BoundLoopbackSocket(m_port);
}

RefusingPort::~RefusingPort()
{
    ::close(m_fd);
}

}  // namespace parlix::dcc::test
