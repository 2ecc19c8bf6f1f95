// Test certificates made at run time: a test CA trusted through SSL_CERT_FILE, intermediates and
// server certificates it issues (good, wrong name, expired, naming revocation services) or
// self-signed ones, and the OCSP responses and CRLs about them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/net/tls_openssl_ptr.h"
#include "support/temp_dir.h"

namespace parlix::test {

struct TlsKeyPair {
    engine::X509Ptr certificate;
    engine::EvpPkeyPtr key;
};

// The revocation services a certificate names; an empty address is left out.
struct RevocationUrls {
    std::string ocsp;  // Authority Information Access: OCSP responder
    std::string crl;   // CRL distribution point
};

struct LeafOptions {
    std::vector<std::string> dnsNames{"localhost"};
    std::vector<std::string> ipAddresses{"127.0.0.1", "::1"};
    long validFromSeconds = -3600;  // relative to now
    long validToSeconds = 86400;
    bool selfSigned = false;        // signed by its own key instead of the test CA
    const TlsKeyPair* issuer = nullptr;  // an intermediate from IssueIntermediate; null = the test CA
    RevocationUrls revocation;
};

class TlsTestPki {
public:
    // The process-wide test CA. The first call writes it to a file and points SSL_CERT_FILE at
    // that file (OpenSSL reads the variable whenever a client loads the default trust store),
    // so call it before the first TLS connection of a test.
    static TlsTestPki& Instance();

    const TlsKeyPair& Authority() const { return m_authority; }
    const std::filesystem::path& AuthorityFile() const { return m_authorityFile; }

    // A server certificate for the names and addresses of options.
    TlsKeyPair Issue(const LeafOptions& options = {}) const;
    // An intermediate CA issued by the test CA, naming the revocation services of urls.
    TlsKeyPair IssueIntermediate(const std::string& commonName, const RevocationUrls& urls = {}) const;
    // A DER OCSP response signed by the test CA saying certificate is good or revoked.
    std::string OcspResponse(X509* certificate, bool revoked) const;
    // The same for a certificate of issuer, signed by signer (null = issuer itself), valid
    // until nextUpdateSeconds from now.
    std::string OcspResponse(X509* certificate, const TlsKeyPair& issuer, bool revoked, const TlsKeyPair* signer = nullptr,
                             long nextUpdateSeconds = 3600) const;
    // A DER CRL in the name of issuer listing revoked, signed by signer (null = issuer itself).
    static std::string Crl(const TlsKeyPair& issuer, const std::vector<X509*>& revoked, const TlsKeyPair* signer = nullptr,
                           long nextUpdateSeconds = 3600);

    static std::string CertificatePem(X509* certificate);
    static std::string KeyPem(EVP_PKEY* key);

private:
    TlsTestPki();

    TempDir m_dir;
    TlsKeyPair m_authority;
    std::filesystem::path m_authorityFile;
};

}  // namespace parlix::test
