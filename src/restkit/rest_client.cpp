// rest_client over libcurl: one connection kept per host, requests set up from scratch each time.
#include "restkit/rest_client.h"

#include <algorithm>
#include <cstdlib>

#include "restkit/curl_connection.h"
#include "restkit/request_options.h"
#include "xml/text_conversion.h"

namespace parlix::restkit {
namespace {

// Drives POST requests over one kept libcurl handle. connect must come first: it stores host,
// scheme and port and prepares the connection, without which post returns null. post lets Send
// build the URL and header list, reset the handle, set the options again and start a request that
// waits for the reply's headers; read_response then streams that request's body. The handle is
// shared, so a new post detaches the request still active on it. State carries the settings
// between calls, and lastStatus the outcome of the latest post or read_response.
char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameHost(std::u16string_view a, std::u16string_view b)
{
    return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

template <typename T>
bool Set(CURL* easy, CURLoption option, T value)
{
    // curl_easy_setopt is variadic, so value must already have the type the option expects: hence
    // 1L rather than 1, and curl_off_t for the body size.
    return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

// Settings every request shares. The certificate and host name are always checked; libcurl does
// not read SSL_CERT_FILE itself, so that variable, when set, names the CA file to trust.
bool SetConnectionOptions(CURL* easy, const std::string& agent)
{
    const char* caFile = std::getenv("SSL_CERT_FILE");
    return Set(easy, CURLOPT_NOSIGNAL, 1L) && Set(easy, CURLOPT_PROTOCOLS_STR, "http,https")
           && Set(easy, CURLOPT_FOLLOWLOCATION, 0L) && Set(easy, CURLOPT_NOPROXY, "*")
           && Set(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1))
           && Set(easy, CURLOPT_SSL_VERIFYPEER, 1L) && Set(easy, CURLOPT_SSL_VERIFYHOST, 2L)
           && (caFile == nullptr || *caFile == '\0' || Set(easy, CURLOPT_CAINFO, caFile))
           && Set(easy, CURLOPT_USERAGENT, agent.c_str())
           && Set(easy, CURLOPT_BUFFERSIZE, 10000L)
           // An aborted request must not wait for a name lookup still running (closing a page
           // joins the thread that made the request).
           && Set(easy, CURLOPT_QUICK_EXIT, 1L);
}

// Only the proxy the user chose: libcurl's own reading of proxy variables stays off otherwise.
bool SetProxyOptions(CURL* easy, const std::string& proxy, const std::string& user, const std::string& password)
{
    if (proxy.empty()) return true;
    // Must run after SetConnectionOptions, whose NOPROXY "*" bypasses a proxy for every host; the
    // empty list lifts that.
    return Set(easy, CURLOPT_NOPROXY, "") && Set(easy, CURLOPT_PROXY, proxy.c_str())
           && (user.empty()
               || (Set(easy, CURLOPT_PROXYUSERNAME, user.c_str()) && Set(easy, CURLOPT_PROXYPASSWORD, password.c_str())));
}

bool SetBodyOptions(CURL* easy, const data_provider& provider)
{
    const detail::TransferLimits limits = detail::LimitsFor(provider);
    const auto size = static_cast<curl_off_t>(provider.size());
    // Streamed bodies come from the read callback; the size makes libcurl send Content-Length
    // instead of a chunked body.
    const char* block = "";
    // An empty body keeps block at "", because a null POSTFIELDS would make libcurl turn to the
    // read callback.
    if (detail::SentInOnePiece(provider) && size != 0) {
        block = provider.memory().second;
    }
    if (block == nullptr) {
        return false;
    }
    // The explicit size lets a body contain NUL bytes. libcurl does not copy POSTFIELDS, so the
    // provider's memory must stay valid until the transfer ends.
    return Set(easy, CURLOPT_POST, 1L) && Set(easy, CURLOPT_POSTFIELDSIZE_LARGE, size)
           && (!detail::SentInOnePiece(provider) || Set(easy, CURLOPT_POSTFIELDS, block))
           && Set(easy, CURLOPT_CONNECTTIMEOUT, limits.connectTimeout)
           && Set(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedLimit)
           && Set(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedTime);
}

}  // namespace

struct rest_client::State {
    std::string agent;
    std::u16string host;
    bool secure = false;
    std::uint16_t port = 0;
    std::shared_ptr<detail::CurlConnection> connection;
    std::chrono::milliseconds timeLimit{0};
    const std::atomic<bool>* abortFlag = nullptr;
    Status lastStatus = Status::Ok;
    std::string proxy;
    std::string proxyUser;
    std::string proxyPassword;
};

rest_client::rest_client(std::u16string agent) : m_state(std::make_unique<State>())
{
    m_state->agent = XMLK::ToUtf8(agent);
}

// Defined here, where State is complete, as unique_ptr needs to delete it.
rest_client::~rest_client() = default;

Status rest_client::connect(std::u16string_view host, bool secure, std::uint16_t port)
{
    // Only the host decides; a new port or scheme keeps the handle, and libcurl reuses an open
    // connection only where those match.
    if (!SameHost(host, m_state->host)) {
        m_state->connection.reset();
    }
    m_state->host = host;
    m_state->secure = secure;
    // Stored already resolved: secure with port 0 gives 443, which BuildUrl then leaves as it is.
    m_state->port = detail::EffectivePort(secure, port);
    if (!m_state->connection) {
        auto connection = std::make_shared<detail::CurlConnection>();
        if (connection->Valid()) {
            m_state->connection = std::move(connection);
        }
    }
    return m_state->connection ? Status::Ok : Status::Unexpected;
}

void rest_client::set_time_limit(std::chrono::milliseconds limit)
{
    // Read when Send sets up a request, so one already posted keeps its old limit.
    m_state->timeLimit = limit;
}

void rest_client::set_proxy(std::string address, std::string user, std::string password)
{
    m_state->proxy = std::move(address);
    m_state->proxyUser = std::move(user);
    m_state->proxyPassword = std::move(password);
}

void rest_client::set_abort_flag(const std::atomic<bool>* flag)
{
    m_state->abortFlag = flag;
}

Status rest_client::last_status() const
{
    return m_state->lastStatus;
}

std::shared_ptr<request> rest_client::post(std::u16string_view path, data_provider& provider,
                                           const std::vector<std::u16string>& headers, const Progress& progress)
{
    // Set first so that a null return from Send reads as Fail unless Send stored a more exact
    // reason.
    m_state->lastStatus = Status::Fail;
    auto sent = Send(path, provider, headers, progress);
    if (sent) {
        m_state->lastStatus = Status::Ok;
    }
    return sent;
}

std::shared_ptr<request> rest_client::Send(std::u16string_view path, data_provider& provider,
                                           const std::vector<std::u16string>& headers, const Progress& progress)
{
    const auto& connection = m_state->connection;
    if (!connection) {
        return nullptr;
    }
    const std::string url =
        detail::BuildUrl(m_state->secure, XMLK::ToUtf8(m_state->host), m_state->port, XMLK::ToUtf8(path));
    const auto lines = detail::HeaderLines(headers);
    // Checked before the active request is detached, so a refused URL or header leaves the earlier
    // request attached.
    if (url.empty() || !lines) {
        return nullptr;
    }
    std::unique_ptr<curl_slist, detail::CurlSlistDeleter> headerList;
    for (const std::string& line : *lines) {
        curl_slist* longer = curl_slist_append(headerList.get(), line.c_str());
        if (longer == nullptr) {
            return nullptr;
        }
        // Append returns the list's head, which is the pointer already held once the list has an
        // entry; reset without release would free the list just extended. On a null result the old
        // list is still owned and gets freed.
        headerList.release();
        headerList.reset(longer);
    }
    // A response nobody read is dropped; the easy handle carries one transfer at a time.
    if (connection->active != nullptr) {
        connection->active->Detach();
    }
    CURL* easy = connection->easy;
    // Clears the options of the previous request but keeps libcurl's open connections, so the next
    // one can reuse them.
    curl_easy_reset(easy);
    if (!SetConnectionOptions(easy, m_state->agent) || !SetProxyOptions(easy, m_state->proxy, m_state->proxyUser, m_state->proxyPassword) || !Set(easy, CURLOPT_URL, url.c_str())
        || !Set(easy, CURLOPT_HTTPHEADER, headerList.get()) || !SetBodyOptions(easy, provider)
        || !Set(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_state->timeLimit.count()))) {
        return nullptr;
    }
    auto sent = std::make_shared<request>(connection, provider, progress, m_state->abortFlag);
    sent->Start(std::move(headerList));
    if (!sent->AwaitHeaders(progress)) {
        const Status why = sent->Result();
        // A null request must not come with Ok, so Ok turns into Fail here.
        m_state->lastStatus = why == Status::Ok ? Status::Fail : why;
        return nullptr;
    }
    // One report for a body sent whole: 2,048 bytes give progress(2048, 2048). A negative answer
    // drops the request even though its headers are in.
    if (detail::SentInOnePiece(provider) && progress
        && progress(provider.size(), static_cast<std::int64_t>(provider.size())) < 0) {
        m_state->lastStatus = Status::Abort;
        return nullptr;
    }
    return sent;
}

int rest_client::status(const std::shared_ptr<request>& request) const
{
    return request ? request->HttpStatus() : 0;
}

std::string rest_client::content_type(const std::shared_ptr<request>& request) const
{
    return request ? request->ContentType() : std::string();
}

Status rest_client::read_response(const std::shared_ptr<request>& request, data_writer& writer, const Progress& progress)
{
    // A null request, such as a failed post returns, gives Fail and replaces the reason post had
    // recorded.
    m_state->lastStatus = request ? request->ReadBody(writer, progress) : Status::Fail;
    return m_state->lastStatus;
}

std::uint16_t rest_client::port() const
{
    return m_state->port;
}

}  // namespace parlix::restkit
