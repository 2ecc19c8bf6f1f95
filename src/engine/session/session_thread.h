// SessionThread: the body of a session's thread: connect, register, read, cut and hand over lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/proxy_connect.h"

namespace parlix::engine {

class ChatPageModel;
class OutgoingQueue;
class XSOCKET;
struct TlsClientCertificate;

// What a session thread needs, copied from the session on the UI thread when it starts, so the
// thread never reads the window model.
struct SessionStart {
    std::shared_ptr<XSOCKET> connection;
    // The connection's outgoing lines; a writer thread of this session sends them.
    std::shared_ptr<OutgoingQueue> outgoing;
    // A connection whose server takes no byte for this long ends.
    std::chrono::milliseconds sendTimeout{60'000};
    std::u16string host;
    int port = 0;
    bool useTls = false;
    std::u16string password;
    // The bouncer network to bind the connection to (SERVER::bouncerNetwork), when not empty.
    std::string bouncerNetwork;
    // The nick to register with in place of the identity's, when not empty.
    std::u16string nick;
    // SASL: PLAIN with this account and password when both are set; EXTERNAL with the client
    // certificate when saslExternal. PLAIN goes over a connection without TLS only when allowed.
    std::u16string saslAccount;
    std::u16string saslPassword;
    bool saslExternal = false;
    bool saslPlainInClear = false;
    // Through this proxy, which looks the host up itself (kind None: a direct connection).
    Proxy proxy;
    // The one server certificate accepted, by its SHA-256 fingerprint; empty: the usual checks.
    std::string certificatePin;
    // The certificate presented to a TLS server; null: a new one for this connection.
    std::shared_ptr<const TlsClientCertificate> clientCertificate;
};

// Connects (IPv6 socket reaching IPv4 too, then an IPv4 socket), registers ("CAP LS 302", PASS
// when a password is set, USER, NICK), then reads until the connection ends. The capability
// exchange and the SASL login run on this thread (CapNegotiation); the enabled capabilities are
// posted to the session (SERVER::HasCapability). Each read's complete lines go
// through the page's trigger hook and the parser on this thread; PING is answered here at once;
// the other messages of the read reach the UI thread in one post, in order. Ends with
// ConnectionEnded. Returns promptly once the page closes the connection.
//
// This thread only reads: once registered, a writer thread of its own (OutgoingWriter) sends the
// outgoing queue, registration and PONG lines first. So neither a server that stops reading nor a
// TLS renegotiation can make this thread wait for a write, and nobody who sends waits for the
// network. A server that takes no byte for the send time-out ends the session with a line in
// the server window.
void SessionThread(ChatPageModel& page, SessionStart start);

}  // namespace parlix::engine
