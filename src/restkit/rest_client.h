// rest_client: one connection to one host; posts a request body and streams the response body.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "restkit/data_provider.h"
#include "restkit/data_writer.h"

namespace parlix::restkit {

// Results of connect, read_response and last_status.
enum class Status {
    Ok,
    Unexpected,  // connect: the connection could not be prepared
    Fail,        // reading failed, or the writer took fewer bytes than given
    Abort,       // the progress callback returned a negative status, or the abort flag was set
    Timeout,     // the request took longer than the time limit
};

// Called after each block sent or received with (bytes done, bytes total; -1 when unknown).
// A negative result aborts the transfer.
using Progress = std::function<int(std::uint64_t done, std::int64_t total)>;

// One request sent by post, whose response body read_response then streams.
class request;

// Blocking; one thread at a time. HTTPS verifies the server's certificate and name against the
// system trust store (SSL_CERT_FILE, when set, names the CA file to trust instead), and nothing
// is ever sent in clear for a secure connection.
class rest_client {
public:
    explicit rest_client(std::u16string agent);
    ~rest_client();
    rest_client(const rest_client&) = delete;
    rest_client& operator=(const rest_client&) = delete;

    // Prepares the connection to host: TLS when secure; port 0 means 443 when secure, else 80.
    // A host differing from the current one (ignoring letter case) drops the old connection.
    Status connect(std::u16string_view host, bool secure, std::uint16_t port);

    // The longest the next requests may take in all, from post to the end of read_response;
    // zero (the default) sets no limit beyond the time-outs of post. A service that keeps a
    // request alive by trickling a few bytes never trips those, so a caller that must not wait
    // for ever sets one.
    void set_time_limit(std::chrono::milliseconds limit);
    // A flag another thread may set to end the request in flight: post then returns null and
    // read_response gives Abort, within a quarter of a second even while nothing arrives. The
    // flag must outlive the requests; null (the default) for none.
    void set_abort_flag(const std::atomic<bool>* flag);
    // The proxy the next requests go through: "socks5h://host:port" (the proxy looks the name
    // up) or "http://host:port" (CONNECT), with a login when user is not empty; an empty address
    // (the default) goes straight to the host. The host's certificate is checked as without one.
    void set_proxy(std::string address, std::string user = {}, std::string password = {});

    // Sends one POST of the provider's body to path (the object name on the host, e.g.
    // "/v1/messages") with the headers in order ("Name: value"; empty ones are skipped). A body
    // in memory (or of size 0) goes in one piece with connect, send and receive time-outs of 10
    // minutes; otherwise it is streamed in blocks of 4,096 bytes, calling progress after each.
    // A header text holding a line break (other than one at its end) or a NUL is refused with
    // the whole request, so a value can never add a header of its own ("k\r\nHost: evil").
    // Returns the request whose response read_response reads, or null on failure.
    std::shared_ptr<request> post(std::u16string_view path, data_provider& provider,
                                  const std::vector<std::u16string>& headers, const Progress& progress = {});

    // Streams the response body of request into writer in blocks of at most 10,000 bytes,
    // calling progress after each with the running total and the Content-Length (-1 without
    // one). The HTTP status is not examined: an error reply's body is delivered like any other.
    Status read_response(const std::shared_ptr<request>& request, data_writer& writer,
                         const Progress& progress = {});

    // How the latest post or read_response ended: Ok, or why not (Fail for a connection that
    // could not be made or broke, Abort, Timeout).
    Status last_status() const;

    // The HTTP status code of request's response, whose headers are in once post returned it;
    // 0 for no request. Callers that care about error replies look here.
    int status(const std::shared_ptr<request>& request) const;
    // The Content-Type of request's response as sent ("text/event-stream; charset=utf-8"), so a
    // caller can tell a stream from a whole body; empty for none or no request.
    std::string content_type(const std::shared_ptr<request>& request) const;

    // The port the connection uses (after connect), for tests and messages.
    std::uint16_t port() const;

private:
    std::shared_ptr<request> Send(std::u16string_view path, data_provider& provider,
                                  const std::vector<std::u16string>& headers, const Progress& progress);

    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace parlix::restkit
