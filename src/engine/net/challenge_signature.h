// The record's own key used for a challenge login (ECDSA-NIST256P-CHALLENGE): the public key in
// the form network services register, and the signature of a server's challenge.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/net/tls_client_certificate.h"

namespace parlix::engine {

// The P-256 public key as its compressed point (33 bytes) in base64, which services take as the
// key of an account ("AgH8Qnp3..."). Empty when the key is not a P-256 key.
std::string ChallengePublicKey(const TlsClientCertificate& certificate);

// The DER ECDSA signature of challenge, the raw bytes the server sent (they are signed as they
// are, not hashed first, as the mechanism asks); nothing when the key cannot sign.
std::optional<std::string> SignChallenge(const TlsClientCertificate& certificate, std::string_view challenge);

}  // namespace parlix::engine
