// Plain HTTP fetches for revocation answers: a non-blocking socket of our own, so every wait can
// be bounded and stopped, and OpenSSL's HTTP request context for the protocol itself.
#include "engine/net/tls_revocation_fetch.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/http.h>

#include "engine/net/name_lookup.h"

namespace parlix::engine {
namespace {

using Clock = std::chrono::steady_clock;

struct UrlParts {
    std::string host;
    std::string port;
    std::string path;  // with the query, as it goes into the request line
};

// Sets only the reason, so it relies on a new FetchResult having the status Failed.
FetchResult Failed(std::string why)
{
    FetchResult result;
    result.why = std::move(why);
    return result;
}

FetchResult Stopped()
{
    FetchResult result;
    result.status = FetchResult::Status::Stopped;
    return result;
}

bool ParseHttpUrl(const std::string& url, UrlParts& parts)
{
    int https = 0;
    char* host = nullptr;
    char* port = nullptr;
    char* path = nullptr;
    char* query = nullptr;
    // OpenSSL fills in the default port when the address has none, and allocates each part, which
    // is why all four are freed below whether or not parsing worked.
    const bool parsed = OSSL_HTTP_parse_url(url.c_str(), &https, nullptr, &host, &port, nullptr, &path, &query, nullptr) == 1;
    if (parsed) {
        parts.host = host;
        parts.port = port;
        parts.path = path;
        if (query != nullptr && *query != '\0') {
            parts.path += std::string("?") + query;
        }
    }
    OPENSSL_free(host);
    OPENSSL_free(port);
    OPENSSL_free(path);
    OPENSSL_free(query);
    // The prefix test that follows is needed because the parser also accepts an address without a
    // scheme and then reports https as 0.
    ERR_clear_error();
    // These answers are signed, so plain HTTP is their standard transport.
    return parsed && https == 0 && url.rfind("http://", 0) == 0;
}

int MillisecondsLeft(Clock::time_point deadline)
{
    // Rounded up, so 0.4 ms left becomes 1 and not 0, which would count as out of time early. A
    // passed deadline gives 0, and the cap of one day, 86,400,000 ms, fits an int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

// A wait bounded by deadline: 1 ready, 0 out of time, -1 stopped.
int WaitUntil(const FetchWait& wait, int fd, short events, Clock::time_point deadline)
{
    const int left = MillisecondsLeft(deadline);
    // With no time left, wait is not called at all, so a stop is not noticed on this path.
    return left == 0 ? 0 : wait(fd, events, left);
}

// 1 resolved (addresses may be empty), 0 out of time, -1 stopped.
int Resolve(const UrlParts& parts, Clock::time_point deadline, const FetchWait& wait, std::vector<sockaddr_storage>& addresses)
{
    const auto lookup = NameLookup::Start(parts.host, parts.port);
    // Counts as resolved with no addresses, which Connect reports as "host not found".
    if (!lookup) return 1;
    const int ready = WaitUntil(wait, lookup->DoneFd(), POLLIN, deadline);
    if (ready == 1) addresses = lookup->TakeAddresses();
    return ready;
}

// Sole owner of a descriptor. Copying is disabled because two owners would close the same number
// twice, perhaps after it was reused. A negative value means that no socket was opened.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// A connected non-blocking socket, or why there is none.
FetchResult Connect(const UrlParts& parts, Clock::time_point deadline, const FetchWait& wait, std::unique_ptr<Socket>& connected)
{
    std::vector<sockaddr_storage> addresses;
    const int resolved = Resolve(parts, deadline, wait, addresses);
    if (resolved < 0) {
        return Stopped();
    }
    if (resolved == 0) {
        return Failed("timed out");
    }
    if (addresses.empty()) {
        return Failed("host not found");
    }
    int lastError = ECONNREFUSED;
    for (const sockaddr_storage& address : addresses) {
        auto socket = std::make_unique<Socket>(::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (socket->Fd() < 0) {
            // errno is saved before the loop moves on: leaving the pass destroys the socket, and
            // close can change errno.
            lastError = errno;
            continue;
        }
        // The family decides the length, as sockaddr_storage is larger than either address form.
        const socklen_t length = address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        if (::connect(socket->Fd(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            if (errno != EINPROGRESS) {
                lastError = errno;
                continue;
            }
            // A pending connect makes the socket writable when it ends, whether it worked or not;
            // SO_ERROR below tells which.
            const int ready = WaitUntil(wait, socket->Fd(), POLLOUT, deadline);
            if (ready < 0) {
                return Stopped();
            }
            // Other addresses are not tried after a timeout, since they share the same deadline
            // and no time is left. Only a refused or failed connect moves on to the next one.
            if (ready == 0) {
                return Failed("timed out");
            }
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(socket->Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
                lastError = error != 0 ? error : errno;
                continue;
            }
        }
        connected = std::move(socket);
        return FetchResult{FetchResult::Status::Done, nullptr, {}};
    }
    return Failed(std::strerror(lastError));
}

struct HttpContextDeleter {
    void operator()(OSSL_HTTP_REQ_CTX* context) const { OSSL_HTTP_REQ_CTX_free(context); }
};
using HttpContextPtr = std::unique_ptr<OSSL_HTTP_REQ_CTX, HttpContextDeleter>;

// The order of calls matters: the request line comes first, the headers follow, and the body is
// added last. Without a postBody the request is a GET. Host "::1" with port 80 is sent as
// "[::1]:80".
bool SetUpRequest(OSSL_HTTP_REQ_CTX* context, const FetchRequest& request, const UrlParts& parts)
{
    const bool post = request.postBody != nullptr;
    // An IPv6 address literal is written in brackets in the Host header.
    const std::string hostHeader = (parts.host.find(':') != std::string::npos ? "[" + parts.host + "]" : parts.host)
                                   + ":" + parts.port;
    // No server argument: that form of the request line is meant for proxies.
    return OSSL_HTTP_REQ_CTX_set_request_line(context, post ? 1 : 0, nullptr, nullptr, parts.path.c_str()) == 1
           && OSSL_HTTP_REQ_CTX_add1_header(context, "Host", hostHeader.c_str()) == 1
           && OSSL_HTTP_REQ_CTX_set_expected(context, nullptr, 1, 0, 0) == 1
           && (!post
               || OSSL_HTTP_REQ_CTX_set1_req(context, request.postContentType, request.postType, request.postBody) == 1);
}

}  // namespace

// Runs in four stages under one deadline: split the address, connect, build the request, then
// drive the exchange until a decoded answer or a failure. All blocking is left to the wait
// callback, which is how a closing connection can interrupt it. On Done the caller owns the value
// and must free it as the type it asked for.
FetchResult FetchOverHttp(const FetchRequest& request, Clock::time_point deadline, const FetchWait& wait)
{
    UrlParts parts;
    if (!ParseHttpUrl(request.url, parts)) {
        return Failed("not an http:// address");
    }
    std::unique_ptr<Socket> socket;
    FetchResult connected = Connect(parts, deadline, wait, socket);
    if (connected.status != FetchResult::Status::Done) {
        return connected;
    }
    // BIO_NOCLOSE leaves closing the descriptor to Socket. Locals are destroyed in reverse order,
    // so the context goes first, then the BIO, then the socket they both use.
    BIO* bio = BIO_new_socket(socket->Fd(), BIO_NOCLOSE);
    if (bio == nullptr) {
        return Failed("out of memory");
    }
    std::unique_ptr<BIO, decltype(&BIO_free_all)> bioOwner(bio, BIO_free_all);
    HttpContextPtr context(OSSL_HTTP_REQ_CTX_new(bio, bio, 0));
    if (!context || !SetUpRequest(context.get(), request, parts)) {
        ERR_clear_error();
        return Failed("request could not be made");
    }
    // Set before the first read, so that a server cannot make the process buffer an answer of
    // unlimited size.
    OSSL_HTTP_REQ_CTX_set_max_response_length(context.get(), request.maxAnswerBytes);
    for (;;) {
        ASN1_VALUE* value = nullptr;
        // Returns 1 with a decoded value, 0 on a final error, and -1 when the socket would block
        // and the same call must be repeated.
        const int step = OSSL_HTTP_REQ_CTX_nbio_d2i(context.get(), &value, request.answerType);
        if (step == 1) {
            ERR_clear_error();
            return FetchResult{FetchResult::Status::Done, value, {}};
        }
        if (step == 0) {
            ERR_clear_error();
            return Failed("unreadable answer");
        }
        // The BIO remembers which direction blocked. Waiting for the wrong one could sleep until
        // the deadline, or return at once again and again.
        const int ready = WaitUntil(wait, socket->Fd(), BIO_should_write(bio) ? POLLOUT : POLLIN, deadline);
        if (ready < 0) {
            return Stopped();
        }
        if (ready == 0) {
            return Failed("timed out");
        }
    }
}

}  // namespace parlix::engine
