// The self-signed certificate and key pair the client presents to TLS servers.
#pragma once

#include <memory>
#include <string_view>

#include "engine/net/tls_openssl_ptr.h"

namespace parlix::engine {

// A certificate with the private key it was made for. Immutable once made, so one value may be
// shared between threads.
struct TlsClientCertificate {
    X509Ptr certificate;
    EvpPkeyPtr key;
};

// Makes a fresh ECDSA P-256 key pair and a version 3 certificate for it, self-signed with
// SHA-256, subject and issuer "CN=<commonName>", valid from now until the same UTC date and time
// `years` years later. Returns null when any step fails.
std::shared_ptr<const TlsClientCertificate> MakeSelfSignedCertificate(std::string_view commonName, int years);

}  // namespace parlix::engine
