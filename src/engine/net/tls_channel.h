// A TLS client over memory BIOs: OpenSSL encrypts and decrypts, the wire carries the records.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/net/tls_client_certificate.h"
#include "engine/net/tls_openssl_ptr.h"
#include "engine/net/tls_refusal.h"
#include "engine/net/tls_wire.h"

namespace parlix::engine {

// One TLS connection. One thread receives (and runs the handshake); any number of threads send
// at the same time. While a renegotiation runs, senders wait until the receiving thread has moved
// it on; the receiving thread itself never waits for that (its Send fails at once instead), since
// only it could make the progress it would wait for.
// Locks, always taken in this order and never while waiting for another:
//   m_writer     held by a sender for one whole Send, so the records of one call stay together;
//   m_wireOrder  held while bytes are taken out of OpenSSL and written to the wire, so records
//                reach the wire in the order OpenSSL made them (sequence numbers, key changes);
//   m_sslLock    held only around OpenSSL calls; never across blocking wire I/O.
class TlsChannel {
public:
    TlsChannel();
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // How long a handshake may take before it fails (30 s unless changed); also how long a
    // sender waits for a renegotiation that makes no progress. Process-wide.
    static void SetHandshakeTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds HandshakeTimeout();

    // Sets up a client for `host`: the system trust store, the host name (or IP address)
    // check, SNI for names, the request for a stapled revocation response, and the client
    // certificate when there is one. false when OpenSSL cannot be set up.
    // pin, when not empty, is the SHA-256 fingerprint of the one certificate the server may
    // present: that one is accepted whatever its chain, names and dates, and any other refused.
    bool Prepare(std::string_view host, const std::shared_ptr<const TlsClientCertificate>& certificate,
                 std::string pin = {});

    // Runs the client handshake on the receiving thread, then the revocation check of the
    // server's chain (tls_revocation_check.h); true once both passed. A chain with a revoked
    // certificate fails; when some answer could not be had the handshake passes.
    bool Handshake(TlsWire& wire);
    // The line for the user about the revocation check, UTF-8 in the UI's language: empty when
    // every certificate was checked, else "Certificate revocation could not be checked: <why>"
    // or, for a failed handshake, "Certificate revoked: <name>". Read on the thread that ran
    // Handshake, after it.
    const std::string& RevocationNote() const { return m_revocationNote; }
    // After a failed Handshake, on its thread: why the server was refused and the certificate
    // it presented (reason None when the handshake ended for another cause, such as the
    // connection closing).
    const TlsRefusal& Refusal() const { return m_refusal; }

    // Encrypts and writes all of data; length on success, -1 on failure. Called on the receiving
    // thread during a renegotiation, it fails without waiting.
    int Send(TlsWire& wire, const char* data, int length);
    // Delivers decrypted bytes (at most capacity), reading the wire only when OpenSSL holds no
    // complete record: the count delivered, 0 when the peer closed, -1 on an error.
    int Receive(TlsWire& wire, char* buffer, int capacity);
    // Bytes already taken from the wire that a Receive returns without reading it again.
    bool HasBufferedInput();
    // Sends the close notification when the connection is established and still writable.
    // Later Send and Receive calls fail.
    void Shutdown(TlsWire& wire);
    // The connection is being closed: every waiting sender returns at once, and later Send calls
    // fail. Any thread.
    void Interrupt();

private:
    enum class Step { Done, WantRead, Closed, Failed };
    struct Outcome {
        Step step;
        int count;
        std::uint64_t progress;  // m_readProgress when the call was made
    };

    Outcome RunHandshakeStep();
    Outcome RunRead(char* buffer, int capacity);
    Outcome RunWrite(const char* data, int length);
    Outcome Classify(int result);
    bool Flush(TlsWire& wire);
    // Reads the wire once (outside the locks) and hands the bytes to OpenSSL; the read result.
    int Feed(TlsWire& wire, TlsWire::Deadline deadline);
    bool WaitForReadProgress(std::uint64_t seen);
    void MarkBroken();
    bool PassesRevocationCheck(TlsWire& wire);

    SslCtxPtr m_context;
    SslPtr m_ssl;
    BIO* m_incoming = nullptr;  // wire bytes waiting for OpenSSL; owned by m_ssl
    BIO* m_outgoing = nullptr;  // records OpenSSL made for the wire; owned by m_ssl

    std::mutex m_writer;
    std::mutex m_wireOrder;
    std::mutex m_sslLock;
    std::condition_variable m_progress;
    std::uint64_t m_readProgress = 0;  // grows whenever the receiver gave OpenSSL more input
    bool m_ready = false;
    bool m_broken = false;
    bool m_shutDown = false;
    std::thread::id m_receiver;  // the thread that last read or ran the handshake

    // Only the receiving thread reads into this buffer.
    std::vector<char> m_readBuffer;
    std::string m_revocationNote;
    TlsRefusal m_refusal;
    // Written by the stapled-response callback inside the handshake: the name of the server's
    // certificate when its stapled response says revoked.
    std::string m_stapledRevokedName;
    std::string m_pin;  // read by the verification callback through the SSL object
};

}  // namespace parlix::engine
