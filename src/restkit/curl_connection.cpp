// Driving one POST through libcurl's multi interface, so that post can return once the response
// headers are in and read_response can then stream the body block by block.
#include "restkit/curl_connection.h"

#include <algorithm>
#include <mutex>

namespace parlix::restkit {
namespace {

// Runs one POST as a transfer that moves forward only while a caller waits in Drive. Start binds
// the callbacks and puts the easy handle on the multi handle; AwaitHeaders then drives until the
// headers are in and the body is out, and ReadBody drives on for the response. The callbacks
// communicate through the request's fields: OnHeader marks the headers as done, OnBody fills
// m_pending, and OnUploadRead pulls from the provider. Every ending passes through Finish or
// Detach, which free the shared easy handle for the next request.
constexpr std::size_t kUploadBlock = 4096;
constexpr std::size_t kDownloadBlock = 10000;
// How long a wait for the socket lasts before the progress callback is asked again, so that an
// abort flag set by another thread ends even a transfer on which nothing arrives.
constexpr int kIdleCheckMs = 250;

}  // namespace

namespace detail {

CurlConnection::CurlConnection()
{
    // The global set-up of libcurl must happen once per process, however many connections threads
    // create.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
    easy = curl_easy_init();
}

CurlConnection::~CurlConnection()
{
    if (active != nullptr) {
        active->Detach();
    }
    if (easy != nullptr) {
        curl_easy_cleanup(easy);
    }
    if (multi != nullptr) {
        curl_multi_cleanup(multi);
    }
}

}  // namespace detail

request::request(std::shared_ptr<detail::CurlConnection> connection, data_provider& provider, Progress uploadProgress,
                 const std::atomic<bool>* abortFlag)
    : m_connection(std::move(connection)), m_provider(&provider), m_size(provider.size()),
      m_uploadProgress(std::move(uploadProgress)), m_abortFlag(abortFlag)
{
}

request::~request()
{
    // Runs before the members are destroyed, so the transfer is off the easy handle before
    // m_headers is freed.
    Detach();
}

void request::Start(std::unique_ptr<curl_slist, detail::CurlSlistDeleter> headers)
{
    m_headers = std::move(headers);
    CURL* easy = m_connection->easy;
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &request::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &request::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &request::OnUploadRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    if (m_abortFlag != nullptr) {
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &request::OnTransferInfo);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    }
    if (curl_multi_add_handle(m_connection->multi, easy) != CURLM_OK) {
        Finish(CURLE_FAILED_INIT);
        return;
    }
    m_connection->active = this;
}

bool request::AwaitHeaders(const Progress& progress)
{
    Drive([this] { return m_headersDone && UploadComplete(); },
          [&] { return progress && progress(m_uploaded, static_cast<std::int64_t>(m_size)) < 0; });
    // Once post returns, the caller may let the provider go.
    m_provider = nullptr;
    if (!m_headersDone || m_aborted) {
        return false;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(m_connection->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    m_contentLength = length;
    // libcurl's text lives only as long as the transfer's state: copied.
    const char* type = nullptr;
    if (curl_easy_getinfo(m_connection->easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) {
        m_contentType = type;
    }
    return true;
}

Status request::ReadBody(data_writer& writer, const Progress& progress)
{
    for (;;) {
        for (std::size_t offset = 0; offset < m_pending.size();) {
            const auto block = static_cast<std::uint32_t>(std::min(kDownloadBlock, m_pending.size() - offset));
            if (writer.write(m_pending.data() + offset, block) < block) {
                m_pending.clear();
                Finish(CURLE_WRITE_ERROR);
                return Status::Fail;
            }
            offset += block;
            m_delivered += block;
            if ((progress && progress(m_delivered, m_contentLength) < 0) || AbortRequested()) {
                m_pending.clear();
                m_aborted = true;
                Finish(CURLE_ABORTED_BY_CALLBACK);
                return Status::Abort;
            }
        }
        m_pending.clear();
        if (m_finished) {
            return Result();
        }
        Drive([this] { return !m_pending.empty(); },
              [&] { return progress && progress(m_delivered, m_contentLength) < 0; });
    }
}

Status request::Result() const
{
    if (m_aborted || m_result == CURLE_ABORTED_BY_CALLBACK) {
        return Status::Abort;
    }
    switch (m_result) {
    case CURLE_OK:
        return Status::Ok;
    case CURLE_OPERATION_TIMEDOUT:
        return Status::Timeout;
    default:
        return Status::Fail;
    }
}

void request::Detach()
{
    // A request that was already replaced must not remove the transfer of its successor from the
    // shared handle.
    if (m_connection && m_connection->active == this) {
        // Removing an unfinished transfer closes its connection, which stops it.
        curl_multi_remove_handle(m_connection->multi, m_connection->easy);
        m_connection->active = nullptr;
    }
    // A response dropped before its end counts as a receive error, so reading it later gives Fail
    // rather than a short body that looks complete.
    if (!m_finished) {
        m_finished = true;
        m_result = CURLE_RECV_ERROR;
    }
}

void request::Finish(CURLcode result)
{
    // The first error wins, but a success can still be overruled, as when the writer refuses bytes
    // after the transfer ended well.
    if (!m_finished || m_result == CURLE_OK) {
        m_result = result;
    }
    // Set before Detach, which would otherwise replace the result with CURLE_RECV_ERROR.
    m_finished = true;
    Detach();
}

void request::Drive(const std::function<bool()>& done, const std::function<bool()>& idle)
{
    CURLM* multi = m_connection->multi;
    while (!m_finished && !done()) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            Finish(CURLE_FAILED_INIT);
            return;
        }
        int queued = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_connection->easy) {
                Finish(message->data.result);
            }
        }
        if (m_finished || done()) {
            return;
        }
        int ready = 0;
        if (curl_multi_poll(multi, nullptr, 0, kIdleCheckMs, &ready) != CURLM_OK) {
            Finish(CURLE_FAILED_INIT);
            return;
        }
        // The flag is looked at after every wait, so a transfer that trickles a byte now and
        // then ends as soon as one that sends nothing.
        if ((ready == 0 && idle()) || AbortRequested()) {
            m_aborted = true;
            Finish(CURLE_ABORTED_BY_CALLBACK);
            return;
        }
    }
}

bool request::UploadComplete() const
{
    // An empty body passes at once (0 >= 0). m_uploaded counts what the read callback handed over,
    // so it stays 0 for a body in memory.
    if (m_finished || m_providerEnded || m_uploaded >= m_size) {
        return true;
    }
    // A body in memory is sent by libcurl itself; it counts what went out.
    curl_off_t sent = 0;
    curl_easy_getinfo(m_connection->easy, CURLINFO_SIZE_UPLOAD_T, &sent);
    return static_cast<std::uint64_t>(sent) >= m_size;
}

std::size_t request::OnHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto& that = *static_cast<request*>(self);
    const std::string_view line(data, size * count);
    if (line == "\r\n" || line == "\n") {
        // The blank line after an interim reply (100 Continue) is not the end of the headers.
        long status = 0;
        curl_easy_getinfo(that.m_connection->easy, CURLINFO_RESPONSE_CODE, &status);
        if (!that.m_headersDone && status >= 200) {
            that.m_headersDone = true;
            that.m_status = static_cast<int>(status);
        }
    }
    return size * count;
}

std::size_t request::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    static_cast<request*>(self)->m_pending.append(data, size * count);
    return size * count;
}

std::size_t request::OnUploadRead(char* buffer, std::size_t size, std::size_t count, void* self)
{
    auto& that = *static_cast<request*>(self);
    // AwaitHeaders clears the pointer, so a late call ends the transfer instead of reading from a
    // provider that may be gone.
    if (that.m_provider == nullptr) {
        return CURL_READFUNC_ABORT;
    }
    const std::size_t got = that.m_provider->read(buffer, std::min(size * count, kUploadBlock));
    if (got == 0) {
        // A provider that ends short of its size would otherwise keep UploadComplete waiting for
        // bytes that never come.
        that.m_providerEnded = true;
        return 0;
    }
    that.m_uploaded += got;
    if (that.m_uploadProgress && that.m_uploadProgress(that.m_uploaded, static_cast<std::int64_t>(that.m_size)) < 0) {
        that.m_aborted = true;
        return CURL_READFUNC_ABORT;
    }
    return got;
}

int request::OnTransferInfo(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<request*>(self)->AbortRequested() ? 1 : 0;
}

}  // namespace parlix::restkit
