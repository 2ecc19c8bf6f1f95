// Fetches a CRL or an OCSP response over plain HTTP with OpenSSL's HTTP client, bounded in time
// and stopped at once when the connection it serves is closed.
#pragma once

#include <openssl/asn1t.h>

#include <chrono>
#include <functional>
#include <string>

namespace parlix::engine {

// Waits until fd is ready for the poll events, for at most timeoutMs: 1 ready, 0 timed out,
// -1 stopped (the connection the fetch serves was closed) or failed.
using FetchWait = std::function<int(int fd, short events, int timeoutMs)>;

struct FetchResult {
    enum class Status { Done, Failed, Stopped };
    Status status = Status::Failed;
    ASN1_VALUE* value = nullptr;  // the decoded answer when Done; the caller frees it
    std::string why;              // what went wrong when Failed
};

struct FetchRequest {
    std::string url;                          // only http:// addresses are fetched
    const ASN1_ITEM* answerType = nullptr;    // the DER type the answer must decode as
    const ASN1_ITEM* postType = nullptr;      // with postBody: sent as a POST of that type
    const ASN1_VALUE* postBody = nullptr;
    const char* postContentType = nullptr;
    std::size_t maxAnswerBytes = 0;
};

// One request over a new connection, no proxy, no redirects; the answer must arrive complete
// before deadline.
FetchResult FetchOverHttp(const FetchRequest& request, std::chrono::steady_clock::time_point deadline,
                          const FetchWait& wait);

}  // namespace parlix::engine
