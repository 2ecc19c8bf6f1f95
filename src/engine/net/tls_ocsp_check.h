// The checks of OCSP responses: the one a server staples to its handshake, and the shared
// verification of any response against the verified chain and the trust store.
#pragma once

#include <ctime>
#include <string>

#include <openssl/ocsp.h>
#include <openssl/ssl.h>

namespace parlix::engine {

enum class StapledStatus {
    None,      // the server stapled nothing
    Good,      // a verified, current response that says good
    Revoked,   // a verified response that says the server's certificate is revoked
    Unusable,  // a response that cannot be parsed, is not signed by the right party, names
               // another certificate, says "unknown" or is out of date
};

struct OcspVerdict {
    StapledStatus status = StapledStatus::Unusable;  // Good, Revoked or Unusable
    std::time_t nextUpdate = 0;                      // when the answer expires; 0 = not given
};

// Only a response signed by the issuer or its delegated responder, chaining to the trust store,
// may decide anything. A revocation stays true however old the response is; a "good" counts
// only while the response is current.
OcspVerdict EvaluateOcspResponse(OCSP_RESPONSE* response, X509* certificate, X509* issuer, STACK_OF(X509) * chain,
                                 X509_STORE* store);

// Reads and verifies the response stapled to the handshake of ssl. Called from the status
// callback, after the server's chain has been verified, and after the handshake.
StapledStatus CheckStapledResponse(SSL* ssl);

// Status callback for SSL_CTX_set_tlsext_status_cb: fails the handshake only when a verified
// response says revoked, and then writes the revoked certificate's display name to the
// std::string that the status argument points to (the caller words the line for the user after
// the handshake, outside OpenSSL's call). A missing or unusable response lets the handshake go
// on; the chain's own revocation services are asked after the handshake.
int StapledResponseCallback(SSL* ssl, void* note);

// The common name, else the whole subject, for a line the user reads; free of control bytes
// (formatting codes, line breaks), since it comes from the server.
std::string CertificateDisplayName(X509* certificate);

// Seconds since the epoch of an ASN.1 time; 0 when there is none or it cannot be read.
std::time_t EpochSeconds(const ASN1_TIME* time);

}  // namespace parlix::engine
