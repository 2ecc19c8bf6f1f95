// The check of a server's stapled revocation (OCSP) response during the TLS handshake.
#pragma once

#include <openssl/ssl.h>

namespace parlix::engine {

enum class StapledStatus {
    None,      // the server stapled nothing
    Good,      // a verified response that does not say revoked
    Revoked,   // a verified response that says the server's certificate is revoked
    Unusable,  // a response that cannot be parsed, is not signed by the right party or names another certificate
};

// Reads and verifies the response stapled to the handshake of ssl. Called from the status
// callback, after the server's chain has been verified.
StapledStatus CheckStapledResponse(SSL* ssl);

// Status callback for SSL_CTX_set_tlsext_status_cb: fails the handshake only when a verified
// response says revoked. A missing or unusable response lets the handshake go on, the same as
// a server that does not staple at all.
int StapledResponseCallback(SSL* ssl, void* unused);

}  // namespace parlix::engine
