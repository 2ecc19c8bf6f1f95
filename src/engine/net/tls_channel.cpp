// The TLS client: handshake, record I/O and shutdown over memory BIOs with the locking rules of
// tls_channel.h.
#include "engine/net/tls_channel.h"

#include <algorithm>
#include <atomic>
#include <string>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "engine/net/tls_ocsp_check.h"
#include "engine/net/tls_revocation_check.h"
#include "engine/protocol/utf_text.h"
#include "settings/ui_messages.h"

namespace parlix::engine {
namespace {

std::atomic<std::chrono::milliseconds::rep> g_handshakeTimeoutMs{30'000};

// Plain data is encrypted a record's worth at a time so one Send never holds much in memory.
constexpr int kMaxRecordPlain = 16 * 1024;
// One wire read; large enough for several full records.
constexpr int kReadSize = 64 * 1024;

bool IsIpLiteral(const std::string& host)
{
    unsigned char address[16];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// Names get SNI and a DNS name check; address literals are checked as addresses, as browsers
// do, because a certificate lists them as IP entries and SNI must not carry them.
bool SetPeerIdentity(SSL* ssl, const std::string& host)
{
    if (IsIpLiteral(host)) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
    }
    SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

// A revocation line for the user: the lead words in the UI's language, the detail (UTF-8, from
// the check or the certificate) as it is. Worded on the handshake's thread, never inside an
// OpenSSL call, since the language lookup may read the settings.
std::string RevocationLine(settings::UiMessage message, std::string_view detail)
{
    return ToUtf8(settings::FormatUiMessage(message, {ToUtf16(detail)}));
}

// The index of the SSL object's slot that holds the channel's pin for the callback below.
int PinSlot()
{
    static const int slot = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return slot;
}

// With a pin the chain, names and dates do not count: the server's own certificate (depth 0)
// must be the pinned one, and is then taken whatever the checks said about it.
int PinnedVerify(int, X509_STORE_CTX* store)
{
    if (X509_STORE_CTX_get_error_depth(store) > 0) {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto* pin = ssl ? static_cast<const std::string*>(SSL_get_ex_data(ssl, PinSlot())) : nullptr;
    X509* presented = X509_STORE_CTX_get_current_cert(store);
    if (pin && presented && SameFingerprint(Sha256Fingerprint(presented), *pin)) {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

}  // namespace

TlsChannel::TlsChannel() = default;
TlsChannel::~TlsChannel() = default;

void TlsChannel::SetHandshakeTimeout(std::chrono::milliseconds timeout)
{
    g_handshakeTimeoutMs = timeout.count();
}

std::chrono::milliseconds TlsChannel::HandshakeTimeout()
{
    return std::chrono::milliseconds(g_handshakeTimeoutMs.load());
}

bool TlsChannel::Prepare(std::string_view host, const std::shared_ptr<const TlsClientCertificate>& certificate,
                         std::string pin)
{
    m_pin = std::move(pin);
    // An empty name would switch the host check off, and OpenSSL reads names up to a NUL.
    if (host.empty() || host.find('\0') != std::string_view::npos) {
        return false;
    }
    ERR_clear_error();
    m_context.reset(SSL_CTX_new(TLS_client_method()));
    if (!m_context) {
        return false;
    }
    // Without a readable trust store every server fails validation, which is the safe outcome.
    SSL_CTX_set_default_verify_paths(m_context.get());
    SSL_CTX_set_verify(m_context.get(), SSL_VERIFY_PEER, m_pin.empty() ? nullptr : PinnedVerify);
    SSL_CTX_set_mode(m_context.get(), SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_tlsext_status_cb(m_context.get(), StapledResponseCallback);
    SSL_CTX_set_tlsext_status_arg(m_context.get(), &m_stapledRevokedName);

    m_ssl.reset(SSL_new(m_context.get()));
    m_incoming = BIO_new(BIO_s_mem());
    m_outgoing = BIO_new(BIO_s_mem());
    if (!m_ssl || m_incoming == nullptr || m_outgoing == nullptr) {
        BIO_free(m_incoming);
        BIO_free(m_outgoing);
        m_incoming = m_outgoing = nullptr;
        return false;
    }
    // An empty input BIO means "wait for the wire", never end of stream.
    BIO_set_mem_eof_return(m_incoming, -1);
    SSL_set_bio(m_ssl.get(), m_incoming, m_outgoing);
    SSL_set_connect_state(m_ssl.get());
    if (!SetPeerIdentity(m_ssl.get(), std::string(host))
        || SSL_set_tlsext_status_type(m_ssl.get(), TLSEXT_STATUSTYPE_ocsp) != 1) {
        return false;
    }
    if (!m_pin.empty() && SSL_set_ex_data(m_ssl.get(), PinSlot(), &m_pin) != 1) return false;
    // SSL_use_* take references of their own.
    if (certificate
        && (SSL_use_certificate(m_ssl.get(), certificate->certificate.get()) != 1
            || SSL_use_PrivateKey(m_ssl.get(), certificate->key.get()) != 1)) {
        // The connection goes on without a client certificate.
        SSL_certs_clear(m_ssl.get());
    }
    m_readBuffer.resize(kReadSize);
    ERR_clear_error();
    return true;
}

bool TlsChannel::Handshake(TlsWire& wire)
{
    if (!m_ssl) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + HandshakeTimeout();
    const auto refused = [this](bool revoked) {
        std::lock_guard lock(m_sslLock);
        m_refusal = DescribeRefusal(m_ssl.get(), revoked || !m_stapledRevokedName.empty());
        if (!m_pin.empty() && !m_refusal.fingerprint.empty()) {
            m_refusal.reason = TlsRefusalReason::PinMismatch;
            m_refusal.pinned = m_pin;
        }
        return false;
    };
    for (;;) {
        const Outcome outcome = RunHandshakeStep();
        if (!m_stapledRevokedName.empty()) {
            m_revocationNote = RevocationLine(settings::UiMessage::CertificateRevoked, m_stapledRevokedName);
        }
        // Also carries the alert of a failed handshake to the server.
        if (!Flush(wire)) {
            return refused(false);
        }
        if (outcome.step == Step::Done) {
            // A pinned certificate is trusted as it is: its revocation is the user's call.
            if (m_pin.empty() && !PassesRevocationCheck(wire)) {
                return refused(true);
            }
            std::lock_guard lock(m_sslLock);
            m_ready = true;
            return true;
        }
        if (outcome.step != Step::WantRead) {
            return refused(false);
        }
        // The connection ended or timed out: no verdict on the certificate.
        if (Feed(wire, deadline) <= 0) {
            return false;
        }
    }
}

int TlsChannel::Send(TlsWire& wire, const char* data, int length)
{
    if (length < 0 || (length > 0 && data == nullptr) || !m_ssl) {
        return -1;
    }
    std::lock_guard writer(m_writer);
    int done = 0;
    while (done < length) {
        const Outcome outcome = RunWrite(data + done, std::min(length - done, kMaxRecordPlain));
        if (!Flush(wire)) {
            return -1;
        }
        if (outcome.step == Step::Done) {
            done += outcome.count;
        } else if (outcome.step != Step::WantRead || !WaitForReadProgress(outcome.progress)) {
            return -1;
        }
    }
    return length;
}

int TlsChannel::Receive(TlsWire& wire, char* buffer, int capacity)
{
    if (capacity <= 0 || buffer == nullptr || !m_ssl) {
        return -1;
    }
    for (;;) {
        const Outcome outcome = RunRead(buffer, capacity);
        // Renegotiation and key updates make replies while reading; they go out at once.
        const bool flushed = Flush(wire);
        switch (outcome.step) {
        case Step::Done:
            return outcome.count;
        case Step::Closed:
            return 0;
        case Step::Failed:
            MarkBroken();
            return -1;
        case Step::WantRead:
            break;
        }
        if (!flushed) {
            return -1;
        }
        const int got = Feed(wire, std::nullopt);
        if (got <= 0) {
            MarkBroken();
            return got;
        }
    }
}

bool TlsChannel::HasBufferedInput()
{
    std::lock_guard lock(m_sslLock);
    return m_ssl && (SSL_pending(m_ssl.get()) > 0 || BIO_ctrl_pending(m_incoming) > 0);
}

void TlsChannel::Shutdown(TlsWire& wire)
{
    {
        std::lock_guard lock(m_sslLock);
        if (!m_ssl || m_shutDown) {
            return;
        }
        m_shutDown = true;
        m_broken = true;
        if (m_ready && SSL_is_init_finished(m_ssl.get())) {
            ERR_clear_error();
            SSL_shutdown(m_ssl.get());
        }
        m_progress.notify_all();
    }
    Flush(wire);
}

void TlsChannel::Interrupt()
{
    MarkBroken();
}

TlsChannel::Outcome TlsChannel::RunHandshakeStep()
{
    std::lock_guard lock(m_sslLock);
    m_receiver = std::this_thread::get_id();
    ERR_clear_error();
    return Classify(SSL_do_handshake(m_ssl.get()));
}

TlsChannel::Outcome TlsChannel::RunRead(char* buffer, int capacity)
{
    std::lock_guard lock(m_sslLock);
    if (m_shutDown) {
        return {Step::Failed, 0, m_readProgress};
    }
    m_receiver = std::this_thread::get_id();
    ERR_clear_error();
    const Outcome outcome = Classify(SSL_read(m_ssl.get(), buffer, capacity));
    // Reading may have moved a renegotiation on; a waiting sender retries.
    ++m_readProgress;
    m_progress.notify_all();
    return outcome;
}

TlsChannel::Outcome TlsChannel::RunWrite(const char* data, int length)
{
    std::lock_guard lock(m_sslLock);
    if (m_broken) {
        return {Step::Failed, 0, m_readProgress};
    }
    // During a renegotiation SSL_write would read handshake records itself, and application
    // data the server sends meanwhile is fatal there (it is only allowed inside SSL_read). So the
    // receiving thread alone moves the handshake on and senders wait until it has completed.
    // That thread itself cannot wait for its own reads.
    if (SSL_in_init(m_ssl.get())) {
        const bool receiver = std::this_thread::get_id() == m_receiver;
        return {receiver ? Step::Failed : Step::WantRead, 0, m_readProgress};
    }
    ERR_clear_error();
    return Classify(SSL_write(m_ssl.get(), data, length));
}

// Called with m_sslLock held, straight after the OpenSSL call whose result it reads.
TlsChannel::Outcome TlsChannel::Classify(int result)
{
    if (result > 0) {
        return {Step::Done, result, m_readProgress};
    }
    switch (SSL_get_error(m_ssl.get(), result)) {
    case SSL_ERROR_WANT_READ:
        return {Step::WantRead, 0, m_readProgress};
    case SSL_ERROR_ZERO_RETURN:
        return {Step::Closed, 0, m_readProgress};
    default:
        return {Step::Failed, 0, m_readProgress};
    }
}

bool TlsChannel::Flush(TlsWire& wire)
{
    std::lock_guard order(m_wireOrder);
    std::string records;
    {
        std::lock_guard lock(m_sslLock);
        const size_t pending = BIO_ctrl_pending(m_outgoing);
        if (pending == 0) {
            return true;
        }
        records.resize(pending);
        records.resize(static_cast<size_t>(std::max(0, BIO_read(m_outgoing, records.data(), static_cast<int>(pending)))));
    }
    if (wire.WriteAll(records.data(), static_cast<int>(records.size()))) {
        return true;
    }
    // Part of a record may be on the wire: nothing after it can be read by the peer.
    MarkBroken();
    return false;
}

int TlsChannel::Feed(TlsWire& wire, TlsWire::Deadline deadline)
{
    const int got = wire.ReadSome(m_readBuffer.data(), static_cast<int>(m_readBuffer.size()), deadline);
    if (got > 0) {
        std::lock_guard lock(m_sslLock);
        BIO_write(m_incoming, m_readBuffer.data(), got);
        ++m_readProgress;
        m_progress.notify_all();
    }
    return got;
}

bool TlsChannel::WaitForReadProgress(std::uint64_t seen)
{
    std::unique_lock lock(m_sslLock);
    const bool moved = m_progress.wait_for(lock, HandshakeTimeout(), [&] { return m_readProgress != seen || m_broken; });
    return moved && !m_broken;
}

// Runs after the handshake, before anything is sent over the connection: the fetches take
// seconds and no lock is held meanwhile (nothing else uses the channel before m_ready).
bool TlsChannel::PassesRevocationCheck(TlsWire& wire)
{
    X509StackPtr chain;
    bool leafStapledGood = false;
    {
        std::lock_guard lock(m_sslLock);
        chain.reset(X509_chain_up_ref(SSL_get0_verified_chain(m_ssl.get())));
        leafStapledGood = CheckStapledResponse(m_ssl.get()) == StapledStatus::Good;
        ERR_clear_error();
    }
    if (!chain) {
        return false;
    }
    const RevocationReport report = CheckChainRevocation(
        chain.get(), SSL_CTX_get_cert_store(m_context.get()), leafStapledGood,
        [&wire](int fd, short events, int timeoutMs) { return wire.WaitOtherReady(fd, events, timeoutMs); });
    switch (report.verdict) {
    case RevocationReport::Verdict::Good:
        return true;
    case RevocationReport::Verdict::Unchecked:
        m_revocationNote = RevocationLine(settings::UiMessage::RevocationUnchecked, report.why);
        return true;
    case RevocationReport::Verdict::Revoked:
        m_revocationNote = RevocationLine(settings::UiMessage::CertificateRevoked, report.why);
        break;
    case RevocationReport::Verdict::Stopped:
        break;
    }
    return false;
}

void TlsChannel::MarkBroken()
{
    std::lock_guard lock(m_sslLock);
    m_broken = true;
    m_progress.notify_all();
}

}  // namespace parlix::engine
