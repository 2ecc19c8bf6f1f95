// The process-wide revocation cache: lookups that ignore expired entries, and bounded maps.
#include "engine/net/tls_revocation_cache.h"

#include <algorithm>

namespace parlix::engine {
namespace {

// Bounds against a long-running process that meets many servers; CRLs can be large.
constexpr std::size_t kMaxOcspEntries = 1024;
// Much smaller than the OCSP limit, as an entry here holds a whole list and not one bool.
constexpr std::size_t kMaxCrls = 32;

// Drops expired entries, then the one that expires first until there is room for one more.
template <typename Map>
void MakeRoom(Map& entries, std::size_t limit, std::time_t now)
{
    std::erase_if(entries, [now](const auto& entry) { return entry.second.nextUpdate <= now; });
    // With a limit of 32 and 32 current entries, one goes and 31 stay, so the insert that follows
    // ends at 32 again.
    while (!entries.empty() && entries.size() >= limit) {
        entries.erase(std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.second.nextUpdate < b.second.nextUpdate;
        }));
    }
}

}  // namespace

RevocationCache& RevocationCache::Instance()
{
    static RevocationCache cache;
    return cache;
}

std::optional<bool> RevocationCache::OcspStatus(const std::string& certificateId, std::time_t now)
{
    std::lock_guard lock(m_lock);
    const auto found = m_ocsp.find(certificateId);
    // An entry whose nextUpdate equals now is already expired. It stays in the map until a store
    // makes room or replaces it.
    if (found == m_ocsp.end() || found->second.nextUpdate <= now) {
        return std::nullopt;
    }
    return found->second.value;
}

void RevocationCache::StoreOcspStatus(const std::string& certificateId, bool revoked, std::time_t nextUpdate, std::time_t now)
{
    // An answer that is already out of date is ignored, and an entry stored earlier under the same
    // id stays.
    if (nextUpdate <= now) {
        return;
    }
    std::lock_guard lock(m_lock);
    // The old entry goes first: emplace would not overwrite it, and it would count towards the
    // limit and could push out another certificate's answer.
    m_ocsp.erase(certificateId);
    MakeRoom(m_ocsp, kMaxOcspEntries, now);
    m_ocsp.emplace(certificateId, Entry<bool>{revoked, nextUpdate});
}

X509CrlPtr RevocationCache::Crl(const std::string& url, std::time_t now)
{
    std::lock_guard lock(m_lock);
    const auto found = m_crls.find(url);
    if (found == m_crls.end() || found->second.nextUpdate <= now) {
        return nullptr;
    }
    // The caller gets a reference of its own, taken under the lock, so the CRL outlives a later
    // eviction or Clear.
    X509_CRL_up_ref(found->second.value.get());
    return X509CrlPtr(found->second.value.get());
}

void RevocationCache::StoreCrl(const std::string& url, X509_CRL* crl, std::time_t nextUpdate, std::time_t now)
{
    if (crl == nullptr || nextUpdate <= now) {
        return;
    }
    // The cache adds its own reference; the caller keeps and still releases the one it passed in.
    X509_CRL_up_ref(crl);
    X509CrlPtr kept(crl);
    std::lock_guard lock(m_lock);
    m_crls.erase(url);
    MakeRoom(m_crls, kMaxCrls, now);
    m_crls.emplace(url, Entry<X509CrlPtr>{std::move(kept), nextUpdate});
}

void RevocationCache::Clear()
{
    std::lock_guard lock(m_lock);
    m_ocsp.clear();
    m_crls.clear();
}

}  // namespace parlix::engine
