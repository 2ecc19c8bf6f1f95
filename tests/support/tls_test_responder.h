// An HTTP server on 127.0.0.1 that plays an OCSP responder and a CRL distribution point: fixed
// answers by path, counted requests, and paths that never answer.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace parlix::test {

class TlsTestResponder {
public:
    TlsTestResponder();
    ~TlsTestResponder();
    TlsTestResponder(const TlsTestResponder&) = delete;
    TlsTestResponder& operator=(const TlsTestResponder&) = delete;

    // "http://127.0.0.1:<port><path>"
    std::string Url(const std::string& path) const;
    // The body of the 200 answer to any request for path (GET, or a POST of an OCSP request).
    void Answer(const std::string& path, std::string body);
    // Requests for path are read and never answered; the connection stays open.
    void Ignore(const std::string& path);
    // How many requests for path arrived.
    int Requests(const std::string& path) const;

    // An address on loopback where nothing listens.
    static std::string UnusedUrl(const std::string& path);

private:
    struct Route {
        bool silent = false;
        std::string body;
        int requests = 0;
    };

    void Serve();
    void HandleConnection(int connection);

    int m_listener = -1;
    int m_stopFd = -1;
    std::uint16_t m_port = 0;
    mutable std::mutex m_lock;
    std::map<std::string, Route> m_routes;
    std::vector<int> m_heldConnections;  // the ignored requests' connections, closed at the end
    std::thread m_thread;
};

}  // namespace parlix::test
