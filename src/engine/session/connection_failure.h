// What the user is told when a connection cannot be made: the system's reason in words, or why
// the server's certificate was refused and which certificate it was.
#pragma once

#include <string>
#include <string_view>

#include "engine/net/tls_refusal.h"

namespace parlix::engine {

// "Connection to irc.example:6697 failed: the server refused the connection ..." for the error
// of XSOCKET::ConnectError; empty for 0 (the attempt was ended by the user).
std::u16string ConnectFailureText(std::u16string_view hostPort, int error);

// "Secure connection to irc.example:6697 refused: the certificate has expired"; empty when the
// handshake gave no verdict on the certificate.
std::u16string TlsRefusalText(std::u16string_view hostPort, const TlsRefusal& refusal);
// "Certificate: subject CN=..., issuer CN=..., SHA-256 AB:CD:..."; empty when the server sent none.
std::u16string TlsCertificateText(const TlsRefusal& refusal);

}  // namespace parlix::engine
