// The TLS operations of XSOCKET: a TlsChannel whose records travel over the plain socket calls.
#include "engine/net/xsocket.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "engine/net/tls_channel.h"
#include "engine/net/tls_client_certificate.h"
#include "engine/net/tls_wire.h"

namespace parlix::engine {
namespace {

constexpr std::string_view kClientCommonName = "Velmora";
constexpr int kClientCertificateYears = 50;

// The socket as the channel's wire. A deadline is kept by waiting for readability first; Close
// from another thread ends that wait at once.
class SocketWire final : public TlsWire {
public:
    explicit SocketWire(XSOCKET& socket) : m_socket(socket) {}

    int ReadSome(char* buffer, int capacity, Deadline deadline) override
    {
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()).count();
            const int waitMs = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
            if (waitMs == 0 || m_socket.WaitReadable(waitMs) != 1) {
                return -1;
            }
        }
        return m_socket.ReceivePlain(buffer, capacity, false);
    }

    bool WriteAll(const char* data, int length) override { return m_socket.SendPlain(data, length) == length; }

    int WaitOtherReady(int fd, short events, int timeoutMs) override
    {
        return m_socket.WaitOtherReady(fd, events, timeoutMs);
    }

private:
    XSOCKET& m_socket;
};

}  // namespace

bool XSOCKET::StartTls(std::string_view host, std::shared_ptr<const TlsClientCertificate> certificate, std::string pin)
{
    tlsOn = true;
    // One handshake per connection; renegotiation and key updates happen inside the channel.
    if (tls) {
        return tlsReady;
    }
    auto channel = std::make_shared<TlsChannel>();
    if (!certificate) certificate = MakeClientCertificate();
    if (!channel->Prepare(host, certificate, std::move(pin))) {
        return false;
    }
    // Published before tlsReady, which is what lets other threads reach it.
    tls = channel;
    SocketWire wire(*this);
    if (!channel->Handshake(wire)) {
        return false;
    }
    tlsReady = true;
    return true;
}

TlsRefusal XSOCKET::TlsRefusalInfo() const
{
    return tls ? tls->Refusal() : TlsRefusal{};
}

std::string XSOCKET::TlsRevocationNote() const
{
    return tls ? tls->RevocationNote() : std::string();
}

int XSOCKET::TlsSend(const char* data, int length)
{
    if (!tlsReady || !tls) {
        return -1;
    }
    SocketWire wire(*this);
    return tls->Send(wire, data, length);
}

int XSOCKET::TlsReceive(char* buffer, int capacity)
{
    if (!tlsReady || !tls) {
        return -1;
    }
    SocketWire wire(*this);
    return tls->Receive(wire, buffer, capacity);
}

int XSOCKET::WaitForInput(int timeoutMs) const
{
    if (tlsOn && tlsReady && tls && tls->HasBufferedInput()) return 1;
    return WaitReadable(timeoutMs);
}

void XSOCKET::TlsShutdown()
{
    // The channel itself is released with the last copy of this socket, after every call on it
    // has returned.
    if (tls) {
        SocketWire wire(*this);
        tls->Shutdown(wire);
    }
}

std::shared_ptr<const TlsClientCertificate> XSOCKET::MakeClientCertificate()
{
    return MakeSelfSignedCertificate(kClientCommonName, kClientCertificateYears);
}

}  // namespace parlix::engine
