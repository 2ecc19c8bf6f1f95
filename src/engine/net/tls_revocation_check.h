// The revocation check of a verified server chain: the stapled answer for the leaf, else the
// OCSP responders and CRL distribution points that the certificates name, fetched over HTTP.
#pragma once

#include <chrono>
#include <string>

#include <openssl/x509.h>

#include "engine/net/tls_revocation_fetch.h"

namespace parlix::engine {

struct RevocationTimeouts {
    std::chrono::milliseconds perFetch{3'000};  // one HTTP fetch, connecting included
    std::chrono::milliseconds overall{8'000};   // the whole chain
};

// Process-wide; tests shorten them.
void SetRevocationTimeouts(RevocationTimeouts timeouts);
RevocationTimeouts GetRevocationTimeouts();

struct RevocationReport {
    enum class Verdict {
        Good,       // every certificate has a verified answer that says good
        Revoked,    // a verified answer says a certificate of the chain is revoked
        Unchecked,  // no revoked answer, but for some certificate no answer could be had
        Stopped,    // the connection was closed while waiting
    };
    Verdict verdict = Verdict::Good;
    // Unchecked: which certificates and what went wrong; Revoked: the revoked certificate's name.
    // Free of control bytes.
    std::string why;
};

// chain: the verified chain, leaf first and trust anchor last (the anchor is not checked).
// leafStapledGood: the server stapled a verified, current "good" for the leaf.
RevocationReport CheckChainRevocation(STACK_OF(X509) * chain, X509_STORE* store, bool leafStapledGood,
                                      const FetchWait& wait);

}  // namespace parlix::engine
