// Why a TLS handshake refused the server, with the certificate it refused.
#pragma once

#include <string>
#include <string_view>

#include <openssl/ssl.h>

namespace parlix::engine {

// PinMismatch: the record trusts one certificate by its fingerprint, and the server sent another.
enum class TlsRefusalReason { None, Expired, NotYetValid, WrongHost, UnknownIssuer, SelfSigned, Revoked, PinMismatch, Other };

struct TlsRefusal {
    TlsRefusalReason reason = TlsRefusalReason::None;
    // For Other: OpenSSL's words for what failed (English).
    std::string detail;
    // The server's own certificate, when it sent one: its subject and issuer (RFC 2253, UTF-8)
    // and its SHA-256 fingerprint ("AB:CD:...").
    std::string subject;
    std::string issuer;
    std::string fingerprint;
    // For PinMismatch: the fingerprint the record trusts.
    std::string pinned;
};

// Whether two fingerprints name the same certificate: "ab:cd..." and "ABCD..." are one.
bool SameFingerprint(std::string_view a, std::string_view b);

// What a failed handshake on ssl says: the verification's result, else OpenSSL's first error.
// revoked: the revocation check found a revoked certificate in the chain.
TlsRefusal DescribeRefusal(SSL* ssl, bool revoked);

// "AB:CD:..." of the certificate's DER form; empty when it cannot be computed.
std::string Sha256Fingerprint(X509* certificate);

}  // namespace parlix::engine
