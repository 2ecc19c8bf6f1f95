// A plain IRC line client on loopback: the other side of a conversation in integration tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace parlix::test {

class RawIrcClient {
public:
    explicit RawIrcClient(std::uint16_t port);
    ~RawIrcClient();
    RawIrcClient(const RawIrcClient&) = delete;
    RawIrcClient& operator=(const RawIrcClient&) = delete;

    // Sends one line; CR LF is added.
    void Send(const std::string& line);
    // Reads until a line contains text and returns it (without its line end); answers PING
    // meanwhile. Empty after 20 seconds or when the server closed the connection. idle, when
    // given, runs whenever nothing is waiting on the socket (a test with an event loop passes
    // a short wait of its loop there); otherwise the call blocks on the socket.
    std::string WaitFor(const std::string& text, const std::function<void()>& idle = {});

private:
    // Moves what the socket holds into m_partial; false when the connection ended.
    bool ReadAvailable();

    int m_fd = -1;
    std::string m_partial;
};

}  // namespace parlix::test
