// Asks, for each certificate of a verified chain below its trust anchor, the cache, then the
// OCSP responders and then the CRL distribution points the certificate names. Every answer is
// verified against the certificate's issuer before it counts.
#include "engine/net/tls_revocation_check.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <vector>

#include <openssl/err.h>
#include <openssl/http.h>
#include <openssl/x509v3.h>

#include "engine/net/tls_ocsp_check.h"
#include "engine/net/tls_openssl_ptr.h"
#include "engine/net/tls_revocation_cache.h"

namespace parlix::engine {
namespace {

using Clock = std::chrono::steady_clock;

// Held as plain millisecond counts so that they can be atomic. The overall limit is read once when
// a chain check starts, the per-fetch limit before each fetch, so a change can reach a running
// check through the latter.
std::atomic<std::chrono::milliseconds::rep> g_perFetchMs{RevocationTimeouts{}.perFetch.count()};
std::atomic<std::chrono::milliseconds::rep> g_overallMs{RevocationTimeouts{}.overall.count()};

// Good and Revoked settle a certificate. None lets the search go on to the next source, while
// Stopped ends the check of the whole chain.
enum class Answer { Good, Revoked, None, Stopped };

struct CertificateResult {
    Answer answer = Answer::None;
    std::string why;  // for None
};

// What one certificate check works with.
struct Subject {
    // The pointers here are borrowed. Certificate and issuer belong to chain, and id belongs to
    // the loop in CheckChainRevocation, so a Subject must not outlive one pass of that loop.
    X509* certificate;
    X509* issuer;
    STACK_OF(X509) * chain;
    X509_STORE* store;
    OCSP_CERTID* id;
    std::string idKey;  // DER of id: the OCSP cache key
};

std::vector<std::string> OcspUrls(X509* certificate)
{
    std::vector<std::string> urls;
    STACK_OF(OPENSSL_STRING)* list = X509_get1_ocsp(certificate);
    // The list is null when the certificate names no responder. OpenSSL counts a null stack as -1,
    // so the loop is skipped.
    for (int i = 0; i < sk_OPENSSL_STRING_num(list); ++i) {
        urls.emplace_back(sk_OPENSSL_STRING_value(list, i));
    }
    X509_email_free(list);
    return urls;
}

// The full-name URIs of the distribution points: "URI:http://ca.example/ca.crl" becomes
// "http://ca.example/ca.crl".
std::vector<std::string> CrlUrls(X509* certificate)
{
    std::vector<std::string> urls;
    auto* points = static_cast<STACK_OF(DIST_POINT)*>(
        X509_get_ext_d2i(certificate, NID_crl_distribution_points, nullptr, nullptr));
    for (int i = 0; i < sk_DIST_POINT_num(points); ++i) {
        const DIST_POINT* point = sk_DIST_POINT_value(points, i);
        // Type 0 is the full-name form. The other form is a name relative to the CRL issuer, which
        // gives no address to fetch, and a point may have no name at all.
        if (point->distpoint == nullptr || point->distpoint->type != 0) {
            continue;
        }
        const GENERAL_NAMES* names = point->distpoint->name.fullname;
        for (int j = 0; j < sk_GENERAL_NAME_num(names); ++j) {
            const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, j);
            if (name->type == GEN_URI) {
                const ASN1_IA5STRING* uri = name->d.uniformResourceIdentifier;
                urls.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)),
                                  static_cast<std::size_t>(ASN1_STRING_length(uri)));
            }
        }
    }
    sk_DIST_POINT_pop_free(points, DIST_POINT_free);
    return urls;
}

std::string IdKey(OCSP_CERTID* id)
{
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, hence the OPENSSL_free below. A null id
    // yields an empty key; AskResponder gives up on such an id before it stores anything.
    const int length = id != nullptr ? i2d_OCSP_CERTID(id, &der) : 0;
    std::string key = length > 0 ? std::string(reinterpret_cast<char*>(der), static_cast<std::size_t>(length)) : std::string();
    OPENSSL_free(der);
    return key;
}

bool CrlSignedBy(X509_CRL* crl, X509* issuer)
{
    // X509_get_key_usage gives all bits when the issuer has no key usage extension.
    return X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_subject_name(issuer)) == 0
           && (X509_get_key_usage(issuer) & KU_CRL_SIGN) != 0
           && X509_CRL_verify(crl, X509_get0_pubkey(issuer)) == 1;
}

// A listed certificate is revoked however old the CRL is; "not listed" counts while it is current.
CertificateResult CrlAnswer(X509_CRL* crl, const Subject& subject)
{
    // Checked on every use, cached CRLs included: the cache is keyed by address alone, so a CRL
    // found there may have been accepted for another issuer.
    if (!CrlSignedBy(crl, subject.issuer)) {
        return {Answer::None, "CRL not signed by the issuer"};
    }
    X509_REVOKED* entry = nullptr;
    if (X509_CRL_get0_by_cert(crl, &entry, subject.certificate) == 1) {
        return {Answer::Revoked, {}};
    }
    const ASN1_TIME* nextUpdate = X509_CRL_get0_nextUpdate(crl);
    if (nextUpdate == nullptr || X509_cmp_current_time(nextUpdate) <= 0) {
        return {Answer::None, "CRL out of date"};
    }
    return {Answer::Good, {}};
}

Clock::time_point FetchDeadline(Clock::time_point overall)
{
    // With the default limits of 3 s and 8 s, a fetch that starts at 1 s may run until 4 s, but
    // one that starts at 6 s ends at 8 s, not 9 s.
    return std::min(overall, Clock::now() + std::chrono::milliseconds(g_perFetchMs.load()));
}

CertificateResult AskResponder(const std::string& url, const Subject& subject, Clock::time_point deadline,
                               const FetchWait& wait)
{
    OcspRequestPtr request(OCSP_REQUEST_new());
    // The request takes ownership of the id added to it, so it gets a copy and the subject keeps
    // its own. If adding fails, the copy is still ours and is freed here.
    OCSP_CERTID* id = OCSP_CERTID_dup(subject.id);
    if (!request || id == nullptr || OCSP_request_add0_id(request.get(), id) == nullptr) {
        OCSP_CERTID_free(id);
        return {Answer::None, "request could not be made"};
    }
    FetchRequest fetch;
    fetch.url = url;
    fetch.answerType = ASN1_ITEM_rptr(OCSP_RESPONSE);
    fetch.postType = ASN1_ITEM_rptr(OCSP_REQUEST);
    fetch.postBody = reinterpret_cast<const ASN1_VALUE*>(request.get());
    fetch.postContentType = "application/ocsp-request";
    fetch.maxAnswerBytes = OSSL_HTTP_DEFAULT_MAX_RESP_LEN;
    const FetchResult got = FetchOverHttp(fetch, FetchDeadline(deadline), wait);
    if (got.status == FetchResult::Status::Stopped) {
        return {Answer::Stopped, {}};
    }
    if (got.status == FetchResult::Status::Failed) {
        return {Answer::None, "no answer from " + url + " (" + got.why + ")"};
    }
    // The cast relies on answerType above: the fetch decodes the body as that type, so both must
    // change together. From here the pointer owns the response.
    OcspResponsePtr response(reinterpret_cast<OCSP_RESPONSE*>(got.value));
    const OcspVerdict verdict =
        EvaluateOcspResponse(response.get(), subject.certificate, subject.issuer, subject.chain, subject.store);
    // An unusable answer is neither cached nor final; the caller goes on to the next address.
    if (verdict.status == StapledStatus::Unusable) {
        return {Answer::None, "unusable answer from " + url};
    }
    const bool revoked = verdict.status == StapledStatus::Revoked;
    // The cache drops a verdict whose nextUpdate has passed, but the verdict is still returned for
    // this check.
    RevocationCache::Instance().StoreOcspStatus(subject.idKey, revoked, verdict.nextUpdate, std::time(nullptr));
    return {revoked ? Answer::Revoked : Answer::Good, {}};
}

CertificateResult FetchCrl(const std::string& url, const Subject& subject, Clock::time_point deadline, const FetchWait& wait)
{
    FetchRequest fetch;
    fetch.url = url;
    fetch.answerType = ASN1_ITEM_rptr(X509_CRL);
    fetch.maxAnswerBytes = OSSL_HTTP_DEFAULT_MAX_CRL_LEN;
    const FetchResult got = FetchOverHttp(fetch, FetchDeadline(deadline), wait);
    if (got.status == FetchResult::Status::Stopped) {
        return {Answer::Stopped, {}};
    }
    if (got.status == FetchResult::Status::Failed) {
        return {Answer::None, "no answer from " + url + " (" + got.why + ")"};
    }
    X509CrlPtr crl(reinterpret_cast<X509_CRL*>(got.value));
    CertificateResult result = CrlAnswer(crl.get(), subject);
    // Returning here keeps a CRL that is wrongly signed or out of date from being cached.
    if (result.answer == Answer::None) {
        result.why += " at " + url;
        return result;
    }
    // An old CRL that lists the certificate also gets here, as Revoked. The cache refuses it for
    // its past nextUpdate, so only this check uses it.
    RevocationCache::Instance().StoreCrl(url, crl.get(), EpochSeconds(X509_CRL_get0_nextUpdate(crl.get())),
                                         std::time(nullptr));
    return result;
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : "; ") + part;
    }
    return joined;
}

// Names and addresses come from the server's certificates: control bytes (formatting codes,
// line breaks) must not reach the window line that shows them.
std::string WithoutControlBytes(std::string text)
{
    // Bytes from 0x80 up stay, so UTF-8 names survive; "a", a line break and "b" become "a?b". The
    // cast matters where char is signed, as those bytes would otherwise compare below 0x20.
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return text;
}

// Looks in both caches before any network use, then asks the OCSP responders in order, then the
// CRL addresses. The first answer other than None wins. Cached answers count even when the
// deadline has passed, since only the fetches test it.
CertificateResult CheckCertificate(const Subject& subject, Clock::time_point deadline, const FetchWait& wait)
{
    const std::time_t now = std::time(nullptr);
    RevocationCache& cache = RevocationCache::Instance();
    if (const auto revoked = cache.OcspStatus(subject.idKey, now)) {
        return {*revoked ? Answer::Revoked : Answer::Good, {}};
    }
    const std::vector<std::string> ocspUrls = OcspUrls(subject.certificate);
    const std::vector<std::string> crlUrls = CrlUrls(subject.certificate);
    for (const std::string& url : crlUrls) {
        if (X509CrlPtr crl = cache.Crl(url, now)) {
            const CertificateResult result = CrlAnswer(crl.get(), subject);
            // A cached CRL that gives no answer here is no failure yet: its address is fetched
            // afresh below.
            if (result.answer != Answer::None) {
                return result;
            }
        }
    }
    if (ocspUrls.empty() && crlUrls.empty()) {
        return {Answer::None, "it names no revocation service"};
    }
    std::vector<std::string> failures;
    const auto ask = [&](const std::string& url, bool ocsp) {
        // Once time is up, each remaining address is still noted as a failure, so the report names
        // what was not asked. The default result is None, which keeps the loops going.
        if (Clock::now() >= deadline) {
            failures.push_back("time limit reached before " + url);
            return CertificateResult{};
        }
        CertificateResult result = ocsp ? AskResponder(url, subject, deadline, wait) : FetchCrl(url, subject, deadline, wait);
        // Errors from a failed attempt would otherwise stay in the thread's queue and be taken for
        // those of a later OpenSSL call.
        ERR_clear_error();
        if (result.answer == Answer::None) {
            failures.push_back(result.why);
        }
        return result;
    };
    for (const std::string& url : ocspUrls) {
        // Stopped also leaves here, so no further address is tried once the connection is closing.
        if (const CertificateResult result = ask(url, true); result.answer != Answer::None) {
            return result;
        }
    }
    for (const std::string& url : crlUrls) {
        if (const CertificateResult result = ask(url, false); result.answer != Answer::None) {
            return result;
        }
    }
    // Reached only when every address failed; the reasons are joined as "first; second".
    return {Answer::None, Join(failures)};
}

}  // namespace

void SetRevocationTimeouts(RevocationTimeouts timeouts)
{
    g_perFetchMs = timeouts.perFetch.count();
    g_overallMs = timeouts.overall.count();
}

RevocationTimeouts GetRevocationTimeouts()
{
    return {std::chrono::milliseconds(g_perFetchMs.load()), std::chrono::milliseconds(g_overallMs.load())};
}

// Walks the chain from the leaf up, under one deadline shared by all certificates. A revoked
// certificate or a stop ends the walk at once, whereas a missing answer is only noted, because a
// certificate further up may still prove revoked. A chain of three gives two checks, 0 against 1
// and 1 against 2; a chain of one gives none and the verdict stays Good.
RevocationReport CheckChainRevocation(STACK_OF(X509) * chain, X509_STORE* store, bool leafStapledGood,
                                      const FetchWait& wait)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(g_overallMs.load());
    std::vector<std::string> unchecked;
    RevocationReport report;
    // The last certificate is the trust anchor, which is trusted as it stands.
    for (int i = 0; i + 1 < sk_X509_num(chain); ++i) {
        // The stapled answer speaks for the leaf alone, so the intermediates are still checked.
        if (i == 0 && leafStapledGood) {
            continue;
        }
        X509* certificate = sk_X509_value(chain, i);
        X509* issuer = sk_X509_value(chain, i + 1);
        // A null digest selects OpenSSL's default, SHA-1, for the id. The id must live until
        // CheckCertificate returns, as the subject only borrows it.
        OcspCertIdPtr id(OCSP_cert_to_id(nullptr, certificate, issuer));
        const Subject subject{certificate, issuer, chain, store, id.get(), IdKey(id.get())};
        const CertificateResult result = CheckCertificate(subject, deadline, wait);
        if (result.answer == Answer::Revoked) {
            // Replaces the whole report, so notes about unchecked certificates do not appear
            // beside a revocation.
            report = {RevocationReport::Verdict::Revoked, CertificateDisplayName(certificate)};
            break;
        }
        if (result.answer == Answer::Stopped) {
            report = {RevocationReport::Verdict::Stopped, {}};
            break;
        }
        if (result.answer == Answer::None) {
            unchecked.push_back(CertificateDisplayName(certificate) + ": " + result.why);
        }
    }
    ERR_clear_error();
    // Good is the initial verdict, so this applies only when the loop ended without Revoked or
    // Stopped.
    if (report.verdict == RevocationReport::Verdict::Good && !unchecked.empty()) {
        report = {RevocationReport::Verdict::Unchecked, Join(unchecked)};
    }
    // Done once at the end, so that it covers each way the text can be built, addresses and error
    // texts included.
    report.why = WithoutControlBytes(std::move(report.why));
    return report;
}

}  // namespace parlix::engine
