// Makes the self-signed client certificate with OpenSSL.
#include "engine/net/tls_client_certificate.h"

#include <ctime>
#include <string>

#include <openssl/bn.h>
#include <openssl/rand.h>

namespace parlix::engine {
namespace {

// The same calendar date and time `years` later; 29 February moves to 1 March when the
// target year has no such day (timegm normalises the overflow).
std::time_t YearsFromNow(int years)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    utc.tm_year += years;
    return timegm(&utc);
}

// A random positive 64-bit serial, so two certificates made in the same second differ.
bool SetRandomSerial(X509* certificate)
{
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return false;
    }
    bytes[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (number == nullptr) {
        return false;
    }
    bool ok = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return ok;
}

bool SetSubject(X509* certificate, std::string_view commonName)
{
    X509_NAME* name = X509_get_subject_name(certificate);
    const std::string cn(commonName);
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0) != 1) {
        return false;
    }
    return X509_set_issuer_name(certificate, name) == 1;
}

bool SetValidity(X509* certificate, int years)
{
    return ASN1_TIME_set(X509_getm_notBefore(certificate), std::time(nullptr)) != nullptr
        && ASN1_TIME_set(X509_getm_notAfter(certificate), YearsFromNow(years)) != nullptr;
}

}  // namespace

std::shared_ptr<const TlsClientCertificate> MakeSelfSignedCertificate(std::string_view commonName, int years)
{
    auto made = std::make_shared<TlsClientCertificate>();
    made->key.reset(EVP_EC_gen("P-256"));
    made->certificate.reset(X509_new());
    X509* certificate = made->certificate.get();
    if (!made->key || certificate == nullptr) {
        return nullptr;
    }
    const bool ok = X509_set_version(certificate, X509_VERSION_3) == 1
        && SetRandomSerial(certificate)
        && SetSubject(certificate, commonName)
        && SetValidity(certificate, years)
        && X509_set_pubkey(certificate, made->key.get()) == 1
        && X509_sign(certificate, made->key.get(), EVP_sha256()) > 0;
    if (!ok) {
        return nullptr;
    }
    return made;
}

}  // namespace parlix::engine
