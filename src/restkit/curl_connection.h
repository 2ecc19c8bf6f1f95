// The libcurl handles behind one rest_client connection and the request that runs on them.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "restkit/data_provider.h"
#include "restkit/data_writer.h"
#include "restkit/rest_client.h"

namespace parlix::restkit {

namespace detail {

// The easy handle carries the requests; the multi handle drives it without blocking inside
// libcurl and keeps the pool of open connections, so both go together: dropping them closes
// the connection. Requests share ownership, so a request outlives its client safely.
struct CurlConnection {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    request* active = nullptr;  // the request whose transfer is on the easy handle

    CurlConnection();
    ~CurlConnection();
    CurlConnection(const CurlConnection&) = delete;
    CurlConnection& operator=(const CurlConnection&) = delete;
    bool Valid() const { return multi != nullptr && easy != nullptr; }
};

struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace detail

// One POST on a connection: its libcurl transfer, the response bytes received but not yet given
// to a writer, and how it ended.
class request {
public:
    // abortFlag, when not null, is watched for the life of the transfer (see set_abort_flag).
    request(std::shared_ptr<detail::CurlConnection> connection, data_provider& provider, Progress uploadProgress,
            const std::atomic<bool>* abortFlag);
    ~request();
    request(const request&) = delete;
    request& operator=(const request&) = delete;

    // Sets the callbacks of the easy handle to this request and starts the transfer.
    void Start(std::unique_ptr<curl_slist, detail::CurlSlistDeleter> headers);
    // Runs the transfer until the response headers are in and the whole request body went out;
    // false when the transfer failed or was aborted first.
    bool AwaitHeaders(const Progress& progress);
    Status ReadBody(data_writer& writer, const Progress& progress);
    // The status code of the final response (not an interim 100); 0 until its headers are in.
    int HttpStatus() const { return m_status; }
    // The final response's Content-Type; empty until its headers are in, or without one.
    const std::string& ContentType() const { return m_contentType; }
    // How the transfer ended so far: Ok while it runs or when it completed, else why not.
    Status Result() const;
    // Takes the transfer off the connection (stopping it when unfinished).
    void Detach();

private:
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnUploadRead(char* buffer, std::size_t size, std::size_t count, void* self);
    // libcurl asks this during every step of the transfer; non-zero ends it.
    static int OnTransferInfo(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    bool AbortRequested() const { return m_abortFlag != nullptr && m_abortFlag->load(); }

    // Runs libcurl until done() holds or the transfer ends; idle() is asked whenever a wait
    // passes without any socket becoming ready, and a true answer aborts the transfer.
    void Drive(const std::function<bool()>& done, const std::function<bool()>& idle);
    void Finish(CURLcode result);
    bool UploadComplete() const;

    std::shared_ptr<detail::CurlConnection> m_connection;
    std::unique_ptr<curl_slist, detail::CurlSlistDeleter> m_headers;
    data_provider* m_provider;  // only while post runs
    std::uint64_t m_size;
    Progress m_uploadProgress;
    const std::atomic<bool>* m_abortFlag;
    std::uint64_t m_uploaded = 0;
    bool m_providerEnded = false;

    bool m_headersDone = false;
    int m_status = 0;
    std::int64_t m_contentLength = -1;
    std::string m_contentType;
    std::string m_pending;  // body bytes not yet handed to a writer
    std::uint64_t m_delivered = 0;

    bool m_finished = false;
    bool m_aborted = false;
    CURLcode m_result = CURLE_OK;
};

}  // namespace parlix::restkit
