// XSOCKET: the stream socket of every IRC and DCC connection, with TLS on the same object.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/tls_refusal.h"

namespace parlix::engine {

class TlsChannel;
struct TlsClientCertificate;

// A TCP stream socket that connects to a host given by name and port, sends and receives bytes,
// and can be switched into TLS mode on the same object.
//
// Threads: one thread receives (and connects); any thread may Send at the same time; Close may
// come from any thread and ends a Send, Receive or ConnectByName blocked on another thread at
// once. The OS descriptor is released only after the last call that is using it has returned, so
// no call ever reaches a descriptor number that was closed and reused meanwhile.
//
// Copies share one connection (the share count); the connection is closed when the last copy is
// destroyed, or by Close on any copy. Errors are results: byte counts, 0 and -1; nothing throws.
class XSOCKET {
public:
    XSOCKET();
    XSOCKET(const XSOCKET& other);
    XSOCKET& operator=(const XSOCKET& other);
    ~XSOCKET();

    // Opens a stream socket of family AF_INET or AF_INET6 (the latter with IPV6_V6ONLY off, so it
    // also reaches IPv4 hosts as mapped addresses). False when the system refuses; the object then
    // holds no socket.
    bool Create(int family, int protocol = 0);
    // Takes fd, a stream socket already connected (one a listening socket accepted), in place of
    // the socket held so far, which is shut down. False, with fd closed, when no wake-up
    // descriptor can be made. The thread that receives calls it.
    bool Adopt(int fd);
    // Resolves host (UTF-8) and tries each of its addresses in order until one accepts. Blocks
    // until connected, every address failed, or Close was called. True when connected.
    bool ConnectByName(std::string_view host, std::uint16_t port);

    // Sends all bytes, through TLS when tlsOn (nothing, -1, before tlsReady). Returns the bytes
    // accepted, which is less than length when the connection failed or was closed.
    int Send(const char* data, int length);
    int Send(std::string_view bytes) { return Send(bytes.data(), static_cast<int>(bytes.size())); }
    // The same loop, never through TLS: the TLS layer puts its records on the wire with it.
    int SendPlain(const char* data, int length);
    // How long a send waits while the peer takes no byte before it gives up (zero or less: no
    // limit, the default). A peer that stops reading then ends a send instead of blocking it for
    // as long as TCP keeps trying. Shared by copies; any thread.
    void SetSendTimeout(std::chrono::milliseconds timeout);
    // A send gave up because of the send time-out.
    bool SendTimedOut() const;
    // One send that never waits: the bytes the socket took at once (0 when its buffer is full),
    // -1 when the connection failed or was closed. Never through TLS.
    int SendNow(const char* data, int length);

    // One read, through TLS when tlsOn (-1 before tlsReady): bytes placed in buffer, 0 when the
    // peer closed the connection, -1 on error or after Close.
    int Receive(char* buffer, int capacity);
    // A read without TLS. With fill it repeats until capacity bytes arrived or a read returned 0
    // or -1; the result is the total, or that 0 or -1 when nothing arrived.
    int ReceivePlain(char* buffer, int capacity, bool fill = false);
    // How long one plain read waits for a byte before it gives up with -1 (zero or less: no limit,
    // the default), so a reader bounds its idle time without a poll before every read. It holds
    // for the socket connected now: set it after connecting or Adopt. Any thread.
    void SetReceiveTimeout(std::chrono::milliseconds timeout);
    // The last plain read that returned -1 gave up because of the receive time-out.
    bool ReceiveTimedOut() const;
    // What ReceiveNow returns when no byte is waiting.
    static constexpr int kNothingWaiting = -2;
    // One plain read that never waits: bytes placed in buffer, 0 when the peer closed, -1 on
    // error or after Close, kNothingWaiting when no byte has arrived.
    int ReceiveNow(char* buffer, int capacity);
    // Waits for any of the poll events on this socket: the events that came (an error or hang-up
    // among them), 0 after timeoutMs (negative waits without limit), -1 on error or after Close.
    int WaitEvents(short events, int timeoutMs) const;
    // Waits until bytes can be read: 1 readable (or closed by the peer), 0 after timeoutMs
    // (negative waits without limit), -1 on error or after Close.
    int WaitReadable(int timeoutMs) const;
    // Waits like WaitReadable, but returns 1 at once when TLS holds received bytes that the
    // next Receive returns without the socket becoming readable again.
    int WaitForInput(int timeoutMs) const;
    // Waits until another descriptor (a helper connection of this one) is ready for the poll
    // events: 1 ready, 0 after timeoutMs, -1 on error or when this socket is closed, which ends
    // the wait at once.
    int WaitOtherReady(int fd, short events, int timeoutMs) const;

    // Shuts the connection down and releases it; safe to call repeatedly and from any thread.
    // Every call waiting on the connection returns at once, a sender waiting for a TLS
    // renegotiation included.
    void Close();
    // The validity test every connectedness check uses: a socket is open and not closed.
    bool IsValid() const;
    // The family the socket was created with (0 before Create).
    int Family() const;
    // The address this end of a connected socket has, as numeric text ("192.0.2.7", "::1"; an
    // IPv4-mapped IPv6 address as its IPv4 form); empty when closed or not connected. A file
    // offered to a peer listens there, since it is the address the peer's server already sees.
    std::string LocalAddress() const;
    // How many XSOCKET copies share this connection.
    long ShareCount() const;

    // TLS operations (xsocket_tls.cpp). StartTls runs the client handshake on the connected
    // socket, checking the server's certificate against host and the revocation of its chain
    // (a Close ends a revocation fetch at once); it sets tlsOn at its start and tlsReady when it
    // completes, and returns tlsReady. It presents certificate to the server, or a new
    // self-signed one for this connection when it is null.
    // pin: the SHA-256 fingerprint of the only certificate accepted (see TlsChannel::Prepare).
    bool StartTls(std::string_view host, std::shared_ptr<const TlsClientCertificate> certificate = nullptr,
                  std::string pin = {});
    // After StartTls, on its thread: empty, or the line for the user about the revocation of the
    // server's chain: why it could not be checked fully (the handshake passed all the same), or
    // which certificate is revoked (the handshake failed).
    std::string TlsRevocationNote() const;
    // After a failed StartTls, on its thread: why the server's certificate was refused.
    TlsRefusal TlsRefusalInfo() const;
    // After a failed ConnectByName, on its thread: the system's error of the last attempt
    // (ECONNREFUSED, ETIMEDOUT, ENETUNREACH ...), kHostNotFound when the name gave no address,
    // 0 when it was closed meanwhile.
    static constexpr int kHostNotFound = -1;
    int ConnectError() const;
    // Used by Send and Receive when tlsOn and tlsReady; results as theirs.
    int TlsSend(const char* data, int length);
    int TlsReceive(char* buffer, int capacity);
    // Sends the close notification if the socket can still send, then releases the TLS state.
    void TlsShutdown();
    // A new self-signed client certificate, or null when it cannot be made.
    static std::shared_ptr<const TlsClientCertificate> MakeClientCertificate();

    std::atomic<bool> tlsOn{false};
    std::atomic<bool> tlsReady{false};
    // The TLS connection state; owned by the TLS layer, shared by copies like the connection.
    std::shared_ptr<TlsChannel> tls;

    // The open OS socket with the wake-up descriptor that Close signals; defined in xsocket.cpp.
    class Descriptor;

private:
    struct Shared;

    std::shared_ptr<Descriptor> Acquire() const;
    bool Adopt(int fd, int family);

    std::shared_ptr<Shared> m_shared;
};

}  // namespace parlix::engine
