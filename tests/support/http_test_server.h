// An HTTP/1.1 server on loopback for tests of HTTP clients: records each request and answers
// with scripted replies, in clear or over TLS with a certificate of the test CA.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace parlix::test {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as received: request line, headers in order (as sent), body without the framing.
struct HttpRequest {
    std::string method;
    std::string target;
    std::string version;
    HttpHeaders headers;
    std::string body;
    bool chunked = false;     // the body came with Transfer-Encoding: chunked
    std::size_t connection = 0;  // 0 for the first connection the server accepted, and so on

    // The value of the first header called name (letter case ignored); empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// What the server answers to one request.
struct HttpReply {
    int status = 200;
    HttpHeaders headers;
    std::string body;
    // Without Content-Length the server closes the connection to end the body.
    bool contentLength = true;
    // Held replies wait until Release() is called (or the server ends). HoldReply sends nothing
    // at all; HoldBody sends the status line and headers, then waits before the body.
    enum class Hold { None, HoldReply, HoldBody };
    Hold hold = Hold::None;
    // Not zero: the reply, status line first, goes out one byte at a time with this pause after
    // each, as a service does that keeps a request alive without ever finishing it.
    std::chrono::milliseconds trickle{0};
    // A streamed body, as a service sends an answer while it is written: not empty, the body
    // goes out chunked (Transfer-Encoding: chunked), one chunk per entry, each as soon as it is
    // due; body is not used. With Hold::HoldBody the wait comes before chunk holdBeforeChunk.
    std::vector<std::string> chunks{};
    std::size_t holdBeforeChunk = 0;
    // After the chunks, this one again and again (with endlessPause after each) until the client
    // goes away: a stream that never ends. Such replies count as abandoned when the client
    // leaves, also before the endless part began.
    std::string endlessChunk{};
    std::chrono::milliseconds endlessPause{0};
    // The connection closes after the chunks without the last, empty one: a stream cut off.
    bool cutAfterChunks = false;
};

class HttpTestServer {
public:
    struct Options {
        bool tls = false;   // TLS with a certificate for localhost, 127.0.0.1 and ::1
        bool ipv6 = false;  // listen on ::1 instead of 127.0.0.1
        // With tls: the certificate's names and whether the test CA signs it (false: self-signed,
        // which a client trusting only the test CA rejects).
        std::vector<std::string> dnsNames{"localhost"};
        std::vector<std::string> ipAddresses{"127.0.0.1", "::1"};
        bool signedByTestCa = true;
    };

    // Starts listening on a free port (the test CA of TlsTestPki is made and trusted first when
    // tls is on, so SSL_CERT_FILE names it before the first client starts).
    HttpTestServer();
    explicit HttpTestServer(Options options);
    // Closes every connection and joins the threads; held replies are dropped.
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::uint16_t Port() const { return m_port; }

    // Queues a reply. Replies are used in order, one per request; the last one repeats.
    // Without any, a request gets 200 with an empty body.
    void Reply(HttpReply reply);
    // Lets every held reply go on, now and later.
    void Release();

    // Snapshot of the requests received so far, in order of arrival.
    std::vector<HttpRequest> Requests() const;
    // Connections accepted so far (with tls: also those whose handshake failed).
    std::size_t Connections() const;
    // Waits until count requests arrived; false when they do not come within a safety bound
    // that only a broken client runs into.
    bool WaitForRequests(std::size_t count) const;
    // Waits until count trickled or endless replies were cut short because their client went
    // away (it gave the request up); false when that does not happen within the safety bound.
    bool WaitForAbandonedReplies(std::size_t count) const;

private:
    struct Connection;
    void AcceptLoop();
    void Serve(Connection& connection);
    HttpReply NextReply();
    bool WaitForRelease();
    // Sends bytes one by one with pause after each; false once the client or the server ends.
    bool Trickle(Connection& connection, std::string_view bytes, std::chrono::milliseconds pause);
    // Sends a chunked reply's body; false when the connection is to close after it.
    bool SendChunks(Connection& connection, const HttpReply& reply);
    void CountAbandoned();

    Options m_options;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    struct Tls;
    std::unique_ptr<Tls> m_tls;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_released = false;
    std::vector<HttpReply> m_replies;
    std::size_t m_nextReply = 0;
    std::size_t m_abandoned = 0;
    std::vector<HttpRequest> m_requests;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::thread m_acceptThread;
};

}  // namespace parlix::test
