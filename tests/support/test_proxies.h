// Proxies on 127.0.0.1 for tests: Debian's microsocks as a real SOCKS5 server, and a small HTTP
// CONNECT proxy that knows names nobody else does, or misbehaves on purpose.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

namespace parlix::test {

// /usr/bin/microsocks on a free loopback port, with a login when user is not empty. Stopped by pid.
class MicrosocksProxy {
public:
    explicit MicrosocksProxy(const std::string& user = {}, const std::string& password = {});
    ~MicrosocksProxy();
    MicrosocksProxy(const MicrosocksProxy&) = delete;
    MicrosocksProxy& operator=(const MicrosocksProxy&) = delete;

    bool Running() const { return m_running; }
    std::uint16_t Port() const { return m_port; }
    static bool Installed();

private:
    std::uint16_t m_port = 0;
    pid_t m_pid = -1;
    bool m_running = false;
};

// One connection at a time. Normal: answers "CONNECT name:port" for a name of its table with 200
// (407 when a login is asked for and the request has another) and then carries bytes both ways
// to 127.0.0.1 at the table's port. The other behaviours answer the way their names say.
class HttpConnectProxy {
public:
    enum class Behaviour { Normal, Refuse, Hang, Garbage };
    HttpConnectProxy(std::map<std::string, std::uint16_t> names, Behaviour behaviour = Behaviour::Normal,
                     std::string basicLogin = {});
    ~HttpConnectProxy();
    HttpConnectProxy(const HttpConnectProxy&) = delete;
    HttpConnectProxy& operator=(const HttpConnectProxy&) = delete;

    std::uint16_t Port() const { return m_port; }
    // The request line of the last CONNECT it read.
    std::string LastRequest() const;

private:
    void Serve();
    void Relay(int client, int server);

    std::map<std::string, std::uint16_t> m_names;
    Behaviour m_behaviour;
    std::string m_expectedAuthorization;
    int m_listenFd = -1;
    int m_wakeFd[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::string m_lastRequest;
    mutable std::atomic<bool> m_lastRequestReady{false};
    std::thread m_thread;
};

}  // namespace parlix::test
