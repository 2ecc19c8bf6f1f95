// Revocation answers shared by every connection of the process, each kept until its next update.
#pragma once

#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/net/tls_openssl_ptr.h"

namespace parlix::engine {

// Only verified answers are stored. Times are seconds since the epoch, passed in so that the
// expiry can be tested without waiting. The lock is held for one access at a time only.
class RevocationCache {
public:
    static RevocationCache& Instance();

    // OCSP results by the DER form of the certificate's OCSP id: true = revoked.
    std::optional<bool> OcspStatus(const std::string& certificateId, std::time_t now);
    void StoreOcspStatus(const std::string& certificateId, bool revoked, std::time_t nextUpdate, std::time_t now);

    // CRLs by the address they were fetched from. The caller checks a CRL's signature against
    // the issuer at hand before using it.
    X509CrlPtr Crl(const std::string& url, std::time_t now);
    void StoreCrl(const std::string& url, X509_CRL* crl, std::time_t nextUpdate, std::time_t now);

    void Clear();

private:
    template <typename Value>
    struct Entry {
        Value value;
        std::time_t nextUpdate;
    };

    std::mutex m_lock;
    std::map<std::string, Entry<bool>> m_ocsp;
    std::map<std::string, Entry<X509CrlPtr>> m_crls;
};

}  // namespace parlix::engine
