// XSOCKET on BSD sockets: connect by name, send and receive loops, and a race-free Close.
#include "engine/net/xsocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/name_lookup.h"
#include "engine/net/tls_channel.h"

namespace parlix::engine {

// One open OS socket. Calls hold a shared reference while they use fd, and the descriptor is
// closed by the destructor, so a Close on another thread can never make a running call use a
// number that the system has already handed out again. Stop wakes every blocked call: shutdown
// ends recv and send, and the eventfd ends a poll (connect, WaitReadable).
class XSOCKET::Descriptor {
public:
    Descriptor(int fd, int wakeFd) : m_fd(fd), m_wakeFd(wakeFd) {}
    ~Descriptor()
    {
        ::close(m_fd);
        ::close(m_wakeFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Fd() const { return m_fd; }
    int WakeFd() const { return m_wakeFd; }
    bool Stopped() const { return m_stopped.load(); }

    void Stop()
    {
        if (m_stopped.exchange(true)) return;
        ::shutdown(m_fd, SHUT_RDWR);
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_wakeFd, &one, sizeof one);
    }

private:
    const int m_fd;
    const int m_wakeFd;
    std::atomic<bool> m_stopped{false};
};

struct XSOCKET::Shared {
    mutable std::mutex mutex;
    std::shared_ptr<Descriptor> descriptor;
    int family = 0;
    std::atomic<int> sendTimeoutMs{0};
    std::atomic<bool> sendTimedOut{false};
    std::atomic<bool> receiveTimedOut{false};
    std::atomic<int> connectError{0};
};

namespace {

// A stream socket of the family, close-on-exec; an IPv6 one also reaches IPv4 hosts.
int OpenStreamSocket(int family, int protocol)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, protocol);
    if (fd < 0) return -1;
    if (family == AF_INET6) {
        const int off = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    return fd;
}

void SetBlocking(int fd, bool blocking)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return;
    ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

enum class Readiness { Ready, TimedOut, Stopped };

// Waits for fd to become ready for events, for timeoutMs (negative: no limit), or for wakeFd
// (Close). An error or hang-up on fd counts as ready: the next call on it reports it.
Readiness PollFor(int fd, short events, int wakeFd, int timeoutMs)
{
    pollfd watched[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return Readiness::TimedOut;
        if (ready < 0 || watched[1].revents != 0 || watched[0].revents == 0) return Readiness::Stopped;
        return Readiness::Ready;
    }
}

// True when fd is ready before Close.
bool WaitFor(int fd, short events, int wakeFd, int timeoutMs = -1)
{
    return PollFor(fd, events, wakeFd, timeoutMs) == Readiness::Ready;
}

std::vector<sockaddr_storage> Resolve(std::string_view host, std::uint16_t port, int wakeFd)
{
    const auto lookup = NameLookup::Start(std::string(host), std::to_string(port));
    if (!lookup || !WaitFor(lookup->DoneFd(), POLLIN, wakeFd)) return {};
    return lookup->TakeAddresses();
}

// The address as the socket of the family needs it: IPv4 addresses become IPv4-mapped IPv6
// addresses on an IPv6 socket; an IPv6 address cannot be reached from an IPv4 socket.
bool AddressForFamily(const sockaddr_storage& in, int family, sockaddr_storage& out, socklen_t& length)
{
    out = in;
    if (in.ss_family == family) {
        length = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        return true;
    }
    if (family != AF_INET6 || in.ss_family != AF_INET) return false;
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(in);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = v4.sin_port;
    v6.sin6_addr.s6_addr[10] = 0xff;
    v6.sin6_addr.s6_addr[11] = 0xff;
    std::memcpy(&v6.sin6_addr.s6_addr[12], &v4.sin_addr, 4);
    out = {};
    std::memcpy(&out, &v6, sizeof v6);
    length = sizeof v6;
    return true;
}

// One non-blocking connect on fd, waiting for its outcome or for Close; error takes the
// system's reason of a failure (0 when Close ended it).
bool ConnectOnce(const XSOCKET::Descriptor& d, const sockaddr_storage& address, socklen_t length, int& error)
{
    error = 0;
    SetBlocking(d.Fd(), false);
    int result = ::connect(d.Fd(), reinterpret_cast<const sockaddr*>(&address), length);
    if (result != 0 && errno != EINPROGRESS && errno != EINTR) {
        error = errno;
        return false;
    }
    if (result != 0) {
        if (!WaitFor(d.Fd(), POLLOUT, d.WakeFd())) return false;
        socklen_t size = sizeof error;
        if (::getsockopt(d.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error != 0) return false;
    }
    SetBlocking(d.Fd(), true);
    return true;
}

}  // namespace

XSOCKET::XSOCKET() : m_shared(std::make_shared<Shared>()) {}

XSOCKET::XSOCKET(const XSOCKET& other)
    : tlsOn(other.tlsOn.load()), tlsReady(other.tlsReady.load()), tls(other.tls), m_shared(other.m_shared)
{
}

XSOCKET& XSOCKET::operator=(const XSOCKET& other)
{
    if (this == &other) return *this;
    tlsOn = other.tlsOn.load();
    tlsReady = other.tlsReady.load();
    tls = other.tls;
    m_shared = other.m_shared;
    return *this;
}

XSOCKET::~XSOCKET()
{
    if (m_shared.use_count() != 1) return;  // another copy still uses the connection
    if (tlsOn) TlsShutdown();
    Close();
}

std::shared_ptr<XSOCKET::Descriptor> XSOCKET::Acquire() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->descriptor;
}

bool XSOCKET::Create(int family, int protocol)
{
    const int fd = OpenStreamSocket(family, protocol);
    if (fd < 0) return false;
    return Adopt(fd, family);
}

bool XSOCKET::Adopt(int fd)
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    const int family = ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 ? local.ss_family : AF_INET6;
    return Adopt(fd, family);
}

bool XSOCKET::Adopt(int fd, int family)
{
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        ::close(fd);
        return false;
    }
    auto fresh = std::make_shared<Descriptor>(fd, wakeFd);
    std::shared_ptr<Descriptor> previous;
    {
        std::lock_guard lock(m_shared->mutex);
        previous = std::exchange(m_shared->descriptor, std::move(fresh));
        m_shared->family = family;
    }
    if (previous) previous->Stop();
    return true;
}

bool XSOCKET::ConnectByName(std::string_view host, std::uint16_t port)
{
    const auto d = Acquire();
    if (!d || d->Stopped() || host.empty()) return false;
    const int family = Family();
    bool first = true;
    const std::vector<sockaddr_storage> candidates = Resolve(host, port, d->WakeFd());
    m_shared->connectError = candidates.empty() && !d->Stopped() ? kHostNotFound : 0;
    for (const auto& candidate : candidates) {
        sockaddr_storage address{};
        socklen_t length = 0;
        if (!AddressForFamily(candidate, family, address, length)) continue;
        if (d->Stopped()) return false;
        // A socket whose connect failed may not be reusable: later attempts put a fresh socket
        // in place under the same descriptor number, which other threads may already hold.
        if (!first) {
            const int fresh = OpenStreamSocket(family, 0);
            if (fresh < 0) return false;
            const bool replaced = ::dup3(fresh, d->Fd(), O_CLOEXEC) >= 0;
            ::close(fresh);
            if (!replaced) return false;
            if (d->Stopped()) return false;
        }
        first = false;
        int error = 0;
        if (ConnectOnce(*d, address, length, error)) return !d->Stopped();
        m_shared->connectError = error;
    }
    return false;
}

int XSOCKET::ConnectError() const
{
    return m_shared->connectError;
}

int XSOCKET::Send(const char* data, int length)
{
    // A socket meant for TLS never sends in clear, also not while (or after) its handshake fails.
    if (tlsOn) return TlsSend(data, length);
    return SendPlain(data, length);
}

int XSOCKET::SendPlain(const char* data, int length)
{
    if (!data || length <= 0) return 0;
    const auto d = Acquire();
    if (!d) return 0;
    const int timeoutMs = m_shared->sendTimeoutMs.load();
    int sent = 0;
    while (sent < length && !d->Stopped()) {
        // Never blocking in send itself: the wait below is what the time-out and Close bound.
        const ssize_t n =
            ::send(d->Fd(), data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Readiness readiness = PollFor(d->Fd(), POLLOUT, d->WakeFd(), timeoutMs > 0 ? timeoutMs : -1);
            if (readiness == Readiness::Ready) continue;
            if (readiness == Readiness::TimedOut) m_shared->sendTimedOut = true;
            break;
        }
        if (n <= 0) break;
        sent += static_cast<int>(n);
    }
    return sent;
}

void XSOCKET::SetSendTimeout(std::chrono::milliseconds timeout)
{
    m_shared->sendTimeoutMs = static_cast<int>(std::clamp<long long>(timeout.count(), 0, INT_MAX));
}

bool XSOCKET::SendTimedOut() const
{
    return m_shared->sendTimedOut.load();
}

int XSOCKET::SendNow(const char* data, int length)
{
    if (!data || length <= 0) return 0;
    const auto d = Acquire();
    if (!d || d->Stopped()) return -1;
    for (;;) {
        const ssize_t n = ::send(d->Fd(), data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        return n < 0 ? -1 : static_cast<int>(n);
    }
}

void XSOCKET::SetReceiveTimeout(std::chrono::milliseconds timeout)
{
    const auto d = Acquire();
    if (!d) return;
    const long long ms = std::max<long long>(timeout.count(), 0);
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(ms / 1000);
    limit.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    ::setsockopt(d->Fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

bool XSOCKET::ReceiveTimedOut() const
{
    return m_shared->receiveTimedOut.load();
}

int XSOCKET::ReceiveNow(char* buffer, int capacity)
{
    if (!buffer || capacity <= 0) return -1;
    const auto d = Acquire();
    if (!d || d->Stopped()) return -1;
    for (;;) {
        const ssize_t n = ::recv(d->Fd(), buffer, static_cast<size_t>(capacity), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kNothingWaiting;
        if (n < 0) return -1;
        // A shut-down socket reads as closed by the peer: Close is told apart from the peer.
        if (n == 0) return d->Stopped() ? -1 : 0;
        return static_cast<int>(n);
    }
}

int XSOCKET::WaitEvents(short events, int timeoutMs) const
{
    const auto d = Acquire();
    if (!d || d->Stopped()) return -1;
    pollfd watched[2] = {{d->Fd(), events, 0}, {d->WakeFd(), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || watched[1].revents != 0) return -1;
        if (ready == 0) return 0;
        return (watched[0].revents & POLLNVAL) ? -1 : watched[0].revents;
    }
}

int XSOCKET::Receive(char* buffer, int capacity)
{
    // Nor does it hand raw TLS records to a reader as if they were text.
    if (tlsOn) return TlsReceive(buffer, capacity);
    return ReceivePlain(buffer, capacity, false);
}

int XSOCKET::ReceivePlain(char* buffer, int capacity, bool fill)
{
    if (!buffer || capacity <= 0) return -1;
    const auto d = Acquire();
    if (!d) return -1;
    int total = 0;
    do {
        if (d->Stopped()) return total > 0 ? total : -1;
        const ssize_t n = ::recv(d->Fd(), buffer + total, static_cast<size_t>(capacity - total), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A blocking socket only says "try again" when its receive time-out ran out.
            m_shared->receiveTimedOut = errno == EAGAIN || errno == EWOULDBLOCK;
            return total > 0 ? total : -1;
        }
        if (n == 0) return total > 0 ? total : (d->Stopped() ? -1 : 0);
        total += static_cast<int>(n);
    } while (fill && total < capacity);
    return total;
}

int XSOCKET::WaitReadable(int timeoutMs) const
{
    const auto d = Acquire();  // keeps the descriptor number ours while waiting on it
    if (!d) return -1;
    return WaitOtherReady(d->Fd(), POLLIN, timeoutMs);
}

int XSOCKET::WaitOtherReady(int fd, short events, int timeoutMs) const
{
    const auto d = Acquire();
    if (!d || d->Stopped()) return -1;
    pollfd watched[2] = {{fd, events, 0}, {d->WakeFd(), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || watched[1].revents != 0) return -1;
        if (ready == 0) return 0;
        return (watched[0].revents & POLLNVAL) ? -1 : 1;
    }
}

void XSOCKET::Close()
{
    std::shared_ptr<Descriptor> d;
    {
        std::lock_guard lock(m_shared->mutex);
        d = std::move(m_shared->descriptor);
    }
    // The descriptor closes when the last call using it lets go of its reference.
    if (d) d->Stop();
    // A sender waiting for a renegotiation waits on the channel, not on the socket. The channel
    // was published before tlsReady was set.
    if (tlsReady && tls) tls->Interrupt();
}

bool XSOCKET::IsValid() const
{
    return Acquire() != nullptr;
}

int XSOCKET::Family() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->family;
}

std::string XSOCKET::LocalAddress() const
{
    const auto descriptor = Acquire();
    if (!descriptor) return {};
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(descriptor->Fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&address);
        return ::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) ? text : "";
    }
    if (address.ss_family != AF_INET6) return {};
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(&address);
    if (IN6_IS_ADDR_V4MAPPED(&ipv6->sin6_addr)) {
        return ::inet_ntop(AF_INET, &ipv6->sin6_addr.s6_addr[12], text, sizeof text) ? text : "";
    }
    return ::inet_ntop(AF_INET6, &ipv6->sin6_addr, text, sizeof text) ? text : "";
}

long XSOCKET::ShareCount() const
{
    return m_shared.use_count();
}

}  // namespace parlix::engine
