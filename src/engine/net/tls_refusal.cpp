// Reads the verification result and the refused certificate out of a failed handshake.
#include "engine/net/tls_refusal.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace parlix::engine {

namespace {

// Turns the state left by a failed handshake into a TlsRefusal that can be shown to a user. The
// reason comes from the caller's revoked flag, then the verification result, then the error queue.
// The certificate's names and fingerprint are added whenever the server sent a chain. Call it
// while the SSL object and the thread's OpenSSL error queue still hold the failure. Fingerprints
// are compared separately, by their hex digits alone.
TlsRefusalReason ReasonOf(long verifyResult)
{
    switch (verifyResult) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return TlsRefusalReason::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return TlsRefusalReason::NotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return TlsRefusalReason::WrongHost;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return TlsRefusalReason::SelfSigned;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return TlsRefusalReason::UnknownIssuer;
    case X509_V_ERR_CERT_REVOKED:
        return TlsRefusalReason::Revoked;
    default:
        return TlsRefusalReason::Other;
    }
}

std::string NameText(const X509_NAME* name)
{
    if (name == nullptr) return {};
    // The text pointer read below belongs to this BIO, so it is copied into a string before the
    // BIO is freed.
    const std::unique_ptr<BIO, decltype(&BIO_free_all)> out(BIO_new(BIO_s_mem()), &BIO_free_all);
    // Dropping ESC_MSB keeps UTF-8 letters as they are; with it, every non-ASCII byte would be
    // written as a backslash and two hex digits.
    if (!out || X509_NAME_print_ex(out.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// The server's own certificate: the first of the chain it sent. Verification that failed
// leaves the chain in place while the session's peer certificate is never set.
X509* ServerCertificate(SSL* ssl)
{
    STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ssl);
    return chain != nullptr && sk_X509_num(chain) > 0 ? sk_X509_value(chain, 0) : nullptr;
}

}  // namespace

bool SameFingerprint(std::string_view a, std::string_view b)
{
    const auto digits = [](std::string_view text) {
        std::string kept;
        for (const char c : text) {
            if (std::isxdigit(static_cast<unsigned char>(c))) kept += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return kept;
    };
    const std::string left = digits(a);
    // Text without hex digits matches nothing, so two empty fingerprints are not equal.
    return !left.empty() && left == digits(b);
}

std::string Sha256Fingerprint(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (certificate == nullptr || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // Room for a colon, two digits and the terminator. The 32 bytes of SHA-256 give 32 * 2 +
        // 31 = 95 characters.
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
        text += pair;
    }
    return text;
}

TlsRefusal DescribeRefusal(SSL* ssl, bool revoked)
{
    TlsRefusal refusal;
    if (ssl == nullptr) return refusal;
    const long verifyResult = SSL_get_verify_result(ssl);
    // Tested first because the chain can verify as X509_V_OK and still hold a revoked certificate.
    if (revoked) {
        refusal.reason = TlsRefusalReason::Revoked;
    } else if (verifyResult != X509_V_OK) {
        refusal.reason = ReasonOf(verifyResult);
        refusal.detail = X509_verify_cert_error_string(verifyResult);
    } else if (const unsigned long error = ERR_peek_error(); error != 0) {
        refusal.reason = TlsRefusalReason::Other;
        const char* why = ERR_reason_error_string(error);
        refusal.detail = why != nullptr ? why : "handshake failed";
    }
    if (X509* certificate = ServerCertificate(ssl)) {
        refusal.subject = NameText(X509_get_subject_name(certificate));
        refusal.issuer = NameText(X509_get_issuer_name(certificate));
        refusal.fingerprint = Sha256Fingerprint(certificate);
    }
    return refusal;
}

}  // namespace parlix::engine
