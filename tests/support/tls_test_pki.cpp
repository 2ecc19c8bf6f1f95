// Test CA, server certificates and OCSP responses made with the OpenSSL API at test time.
#include "support/tls_test_pki.h"

#include <cstdlib>
#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace parlix::test {
namespace {

using engine::EvpPkeyPtr;
using engine::X509Ptr;

// Builds a small certificate hierarchy in memory and signs revocation data about it. The one
// TlsTestPki instance creates a self-signed CA, stores its certificate in a temporary folder and
// points OpenSSL's default trust at it. Issue and IssueIntermediate follow the same path: new key,
// bare certificate, issuer name, extensions, and the signature last because it covers all the
// rest. OcspResponse and Crl can be signed by a key other than the issuer's, and return DER bytes.
// Failures checked through Require become exceptions.
void Require(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string("test PKI: ") + what);
    }
}

// Builds the extension from OpenSSL's configuration syntax. "hash" is computed from the
// certificate's public key and "keyid" is copied from the issuer's subject key identifier, so both
// must be in place before the call.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

std::string AltNames(const LeafOptions& options)
{
    std::string names;
    for (const auto& dns : options.dnsNames) {
        names += (names.empty() ? "" : ",") + std::string("DNS:") + dns;
    }
    for (const auto& ip : options.ipAddresses) {
        names += (names.empty() ? "" : ",") + std::string("IP:") + ip;
    }
    return names;
}

// A certificate for key with the common name and validity; extensions and signature follow.
X509Ptr NewCertificate(EVP_PKEY* key, const std::string& commonName, long fromSeconds, long toSeconds)
{
    X509Ptr certificate(X509_new());
    Require(certificate != nullptr, "new certificate");
    unsigned char serial[8];
    Require(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clears the top bit, so 0xFF becomes 0x7F. DER integers are signed, and a set top bit would
    // need an extra zero byte in front.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    Require(BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get())) != nullptr, "serial");
    BN_free(number);
    X509_set_version(certificate.get(), X509_VERSION_3);
    // Both offsets are seconds from now and may be negative: -3600 and 86400 give a certificate
    // valid from an hour ago until a day ahead. An end below zero makes one that has already
    // expired.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), toSeconds);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_pubkey(certificate.get(), key);
    return certificate;
}

// Has to run before the certificate is signed, since the signature covers these extensions.
void AddRevocationUrls(X509* certificate, X509* issuer, const RevocationUrls& urls)
{
    if (!urls.ocsp.empty()) {
        AddExtension(certificate, issuer, NID_info_access, "OCSP;URI:" + urls.ocsp);
    }
    if (!urls.crl.empty()) {
        AddExtension(certificate, issuer, NID_crl_distribution_points, "URI:" + urls.crl);
    }
}

// Takes over the buffer an i2d function allocated, copies it and frees it with OpenSSL's own
// allocator. An encoding failure shows as a length of zero or less and throws.
std::string Der(int length, unsigned char* der)
{
    Require(length > 0, "DER encoding");
    std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

EvpPkeyPtr NewKey()
{
    EvpPkeyPtr key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key");
    return key;
}

}  // namespace

TlsTestPki& TlsTestPki::Instance()
{
    // Built on the first call, and only once even if several threads make that call together.
    static TlsTestPki pki;
    return pki;
}

TlsTestPki::TlsTestPki()
{
    m_authority.key = NewKey();
    // Valid from a day ago for ten years of 365 days. The early start puts it before the default
    // start of the certificates it issues, an hour ago.
    m_authority.certificate = NewCertificate(m_authority.key.get(), "Parlix Test CA", -86400, 10L * 365 * 86400);
    X509* ca = m_authority.certificate.get();
    // Issuer and subject are the same name, which makes this a root that ends the chain.
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Certificates issued later copy this identifier through "keyid", so the CA needs it before
    // the first Issue.
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    Require(X509_sign(ca, m_authority.key.get(), EVP_sha256()) > 0, "sign CA");

    m_authorityFile = m_dir.File("test-ca.pem");
    m_dir.Write("test-ca.pem", CertificatePem(ca));
    // The 1 replaces a value already in the environment, so default trust loaded after this comes
    // from the test CA's file.
    setenv("SSL_CERT_FILE", m_authorityFile.c_str(), 1);
}

TlsKeyPair TlsTestPki::Issue(const LeafOptions& options) const
{
    TlsKeyPair leaf;
    leaf.key = NewKey();
    // The first DNS name is also the common name; without DNS names it is "server".
    const std::string name = options.dnsNames.empty() ? "server" : options.dnsNames.front();
    leaf.certificate = NewCertificate(leaf.key.get(), name, options.validFromSeconds, options.validToSeconds);
    X509* certificate = leaf.certificate.get();
    const TlsKeyPair& authority = options.issuer != nullptr ? *options.issuer : m_authority;
    // selfSigned takes precedence over options.issuer: the certificate is then its own issuer and
    // its own key signs it.
    X509* issuer = options.selfSigned ? certificate : authority.certificate.get();
    EVP_PKEY* signingKey = options.selfSigned ? leaf.key.get() : authority.key.get();
    X509_set_issuer_name(certificate, X509_get_subject_name(issuer));
    AddExtension(certificate, issuer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, issuer, NID_key_usage, "critical,digitalSignature");
    AddExtension(certificate, issuer, NID_ext_key_usage, "serverAuth,clientAuth");
    AddExtension(certificate, issuer, NID_subject_key_identifier, "hash");
    // A self-signed certificate has no separate authority whose key it could point to.
    if (!options.selfSigned) {
        AddExtension(certificate, issuer, NID_authority_key_identifier, "keyid");
    }
    const std::string altNames = AltNames(options);
    if (!altNames.empty()) {
        AddExtension(certificate, issuer, NID_subject_alt_name, altNames);
    }
    AddRevocationUrls(certificate, issuer, options.revocation);
    // Signing comes last: a change to the certificate after this would invalidate the signature.
    Require(X509_sign(certificate, signingKey, EVP_sha256()) > 0, "sign leaf");
    return leaf;
}

TlsKeyPair TlsTestPki::IssueIntermediate(const std::string& commonName, const RevocationUrls& urls) const
{
    TlsKeyPair intermediate;
    intermediate.key = NewKey();
    intermediate.certificate = NewCertificate(intermediate.key.get(), commonName, -3600, 86400);
    X509* certificate = intermediate.certificate.get();
    X509* issuer = m_authority.certificate.get();
    X509_set_issuer_name(certificate, X509_get_subject_name(issuer));
    // pathlen:0 lets this CA issue server certificates but no further CA below it.
    AddExtension(certificate, issuer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(certificate, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(certificate, issuer, NID_subject_key_identifier, "hash");
    AddExtension(certificate, issuer, NID_authority_key_identifier, "keyid");
    AddRevocationUrls(certificate, issuer, urls);
    Require(X509_sign(certificate, m_authority.key.get(), EVP_sha256()) > 0, "sign intermediate");
    return intermediate;
}

std::string TlsTestPki::OcspResponse(X509* certificate, bool revoked) const
{
    return OcspResponse(certificate, m_authority, revoked);
}

std::string TlsTestPki::OcspResponse(X509* certificate, const TlsKeyPair& issuer, bool revoked, const TlsKeyPair* signer,
                                     long nextUpdateSeconds) const
{
    // A separate signer changes only who signs. The certificate ID below is still built from
    // issuer, since a client looks up the status by it.
    const TlsKeyPair& signing = signer != nullptr ? *signer : issuer;
    engine::OcspBasicPtr basic(OCSP_BASICRESP_new());
    engine::OcspCertIdPtr id(OCSP_cert_to_id(nullptr, certificate, issuer.certificate.get()));
    // A minute in the past, so a small clock difference doesn't make the response look not yet
    // valid. It also serves as the revocation time.
    ASN1_TIME* now = X509_gmtime_adj(nullptr, -60);
    // The default 3600 makes the response current for another hour; a negative value gives one
    // that is already out of date.
    ASN1_TIME* next = X509_gmtime_adj(nullptr, nextUpdateSeconds);
    const int status = revoked ? V_OCSP_CERTSTATUS_REVOKED : V_OCSP_CERTSTATUS_GOOD;
    const int reason = revoked ? OCSP_REVOKED_STATUS_KEYCOMPROMISE : 0;
    // The status entry keeps its own copies of the times, so both are freed below, before Require
    // can throw.
    bool ok = basic && id
        && OCSP_basic_add1_status(basic.get(), id.get(), status, reason, revoked ? now : nullptr, now, next) != nullptr
        && OCSP_basic_sign(basic.get(), signing.certificate.get(), signing.key.get(), EVP_sha256(), nullptr, 0) == 1;
    ASN1_TIME_free(now);
    ASN1_TIME_free(next);
    Require(ok, "OCSP response");
    engine::OcspResponsePtr response(OCSP_response_create(OCSP_RESPONSE_STATUS_SUCCESSFUL, basic.get()));
    // A null pointer tells i2d to allocate the buffer, which Der then frees.
    unsigned char* der = nullptr;
    const int length = i2d_OCSP_RESPONSE(response.get(), &der);
    return Der(length, der);
}

// Lists the serial numbers of revoked under issuer's name; an empty list gives a valid CRL without
// entries. As with OCSP, signer replaces only the signing key.
std::string TlsTestPki::Crl(const TlsKeyPair& issuer, const std::vector<X509*>& revoked, const TlsKeyPair* signer,
                            long nextUpdateSeconds)
{
    const TlsKeyPair& signing = signer != nullptr ? *signer : issuer;
    engine::X509CrlPtr crl(X509_CRL_new());
    Require(crl != nullptr, "new CRL");
    X509_CRL_set_version(crl.get(), X509_CRL_VERSION_2);
    X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(issuer.certificate.get()));
    ASN1_TIME* now = X509_gmtime_adj(nullptr, -60);
    ASN1_TIME* next = X509_gmtime_adj(nullptr, nextUpdateSeconds);
    X509_CRL_set1_lastUpdate(crl.get(), now);
    X509_CRL_set1_nextUpdate(crl.get(), next);
    for (X509* certificate : revoked) {
        X509_REVOKED* entry = X509_REVOKED_new();
        X509_REVOKED_set_serialNumber(entry, X509_get_serialNumber(certificate));
        X509_REVOKED_set_revocationDate(entry, now);
        // The list takes ownership of entry, so it isn't freed here; the serial number and date
        // were copied into it.
        X509_CRL_add0_revoked(crl.get(), entry);
    }
    ASN1_TIME_free(now);
    ASN1_TIME_free(next);
    // Sorts the entries by serial number. This has to come before signing, because the signature
    // covers their order.
    X509_CRL_sort(crl.get());
    Require(X509_CRL_sign(crl.get(), signing.key.get(), EVP_sha256()) > 0, "sign CRL");
    unsigned char* der = nullptr;
    const int length = i2d_X509_CRL(crl.get(), &der);
    return Der(length, der);
}

std::string TlsTestPki::CertificatePem(X509* certificate)
{
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    // Copied before BIO_free, which releases the memory data points into.
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(memory);
    return pem;
}

std::string TlsTestPki::KeyPem(EVP_PKEY* key)
{
    BIO* memory = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written unencrypted and can be loaded without a
    // passphrase.
    PEM_write_bio_PrivateKey(memory, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(memory);
    return pem;
}

}  // namespace parlix::test
