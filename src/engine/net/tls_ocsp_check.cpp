// Verifies OCSP responses against the verified server chain and the trust store.
#include "engine/net/tls_ocsp_check.h"

#include "engine/net/tls_openssl_ptr.h"

#include <openssl/err.h>

#include <algorithm>

namespace parlix::engine {
namespace {

// How far the clocks of responder and client may differ.
constexpr long kClockSkewSeconds = 300;

// The issuer of the leaf within the verified chain (the leaf itself when it is self-signed).
X509* IssuerOf(X509* leaf, STACK_OF(X509) * chain)
{
    for (int i = 0; i < sk_X509_num(chain); ++i) {
        X509* candidate = sk_X509_value(chain, i);
        // The verified chain starts with the leaf, so a self-signed leaf matches itself at index
        // 0.
        if (X509_check_issued(candidate, leaf) == X509_V_OK) {
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace

std::time_t EpochSeconds(const ASN1_TIME* time)
{
    std::tm parts{};
    // ASN1_TIME_to_tm fills in the current time for a null input, so without the null test a
    // missing nextUpdate would read as "now" rather than 0.
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
        return 0;
    }
    return timegm(&parts);
}

OcspVerdict EvaluateOcspResponse(OCSP_RESPONSE* response, X509* certificate, X509* issuer, STACK_OF(X509) * chain,
                                 X509_STORE* store)
{
    if (response == nullptr || issuer == nullptr || OCSP_response_status(response) != OCSP_RESPONSE_STATUS_SUCCESSFUL) {
        return {};
    }
    OcspBasicPtr basic(OCSP_response_get1_basic(response));
    // The signature is verified before any status is read; chain only offers certificates for
    // finding the signer, while store decides trust.
    if (!basic || OCSP_basic_verify(basic.get(), chain, store, 0) != 1) {
        return {};
    }
    // A null digest means SHA-1, and the lookup below matches the hash algorithm too, so an entry
    // identified by another hash is not found and the answer stays Unusable.
    OcspCertIdPtr id(OCSP_cert_to_id(nullptr, certificate, issuer));
    int status = -1;
    int reason = -1;
    ASN1_GENERALIZEDTIME* revokedAt = nullptr;
    ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
    ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
    if (!id || OCSP_resp_find_status(basic.get(), id.get(), &status, &reason, &revokedAt, &thisUpdate, &nextUpdate) != 1) {
        return {};
    }
    // Must come before the validity test, which would turn an old revocation into Unusable.
    if (status == V_OCSP_CERTSTATUS_REVOKED) {
        return {StapledStatus::Revoked, EpochSeconds(nextUpdate)};
    }
    // With 300 seconds of skew, a nextUpdate of 12:00:00 is accepted until 12:05:00; -1 sets no
    // limit on the age of thisUpdate.
    if (status != V_OCSP_CERTSTATUS_GOOD || OCSP_check_validity(thisUpdate, nextUpdate, kClockSkewSeconds, -1) != 1) {
        return {};
    }
    return {StapledStatus::Good, EpochSeconds(nextUpdate)};
}

StapledStatus CheckStapledResponse(SSL* ssl)
{
    const unsigned char* der = nullptr;
    const long length = SSL_get_tlsext_status_ocsp_resp(ssl, &der);
    if (der == nullptr || length <= 0) {
        return StapledStatus::None;
    }
    // Parsing advances der, which is only a local pointer into the bytes ssl owns.
    OcspResponsePtr response(d2i_OCSP_RESPONSE(nullptr, &der, length));
    STACK_OF(X509)* chain = SSL_get0_verified_chain(ssl);
    // sk_X509_num gives -1 for a null stack, so a missing chain ends as Unusable.
    X509* leaf = sk_X509_num(chain) > 0 ? sk_X509_value(chain, 0) : nullptr;
    X509* issuer = leaf != nullptr ? IssuerOf(leaf, chain) : nullptr;
    if (!response || issuer == nullptr) {
        return StapledStatus::Unusable;
    }
    X509_STORE* store = SSL_CTX_get_cert_store(SSL_get_SSL_CTX(ssl));
    return EvaluateOcspResponse(response.get(), leaf, issuer, chain, store).status;
}

int StapledResponseCallback(SSL* ssl, void* note)
{
    const StapledStatus status = CheckStapledResponse(ssl);
    // A response that could not be used leaves errors in this thread's queue, which would make
    // the handshake's own result read as a failure.
    ERR_clear_error();
    if (status != StapledStatus::Revoked) {
        return 1;
    }
    // Handshake reads this name after the failed step to report a revocation.
    if (note != nullptr) {
        *static_cast<std::string*>(note) = CertificateDisplayName(SSL_get0_peer_certificate(ssl));
    }
    return 0;
}

std::string CertificateDisplayName(X509* certificate)
{
    char name[256] = {};
    if (certificate != nullptr
        && X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name) <= 0) {
        X509_NAME_oneline(X509_get_subject_name(certificate), name, sizeof name);
    }
    std::string shown = name;
    // Without the cast, a UTF-8 byte such as 0xC3 would be -61 where char is signed and be
    // replaced as a control byte.
    std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return shown;
}

}  // namespace parlix::engine
