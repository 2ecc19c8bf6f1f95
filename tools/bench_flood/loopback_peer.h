// The benchmark's end of one loopback connection: listen, accept, write and wait for lines.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bench_flood {

// Listens on 127.0.0.1 at a free port and takes one client. A reader thread collects the lines
// the client sends, so the client never blocks on its writes while the benchmark floods it.
class LoopbackPeer {
public:
    using Clock = std::chrono::steady_clock;

    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool IsListening() const { return m_listenFd >= 0; }
    std::uint16_t Port() const { return m_port; }
    bool Accept(std::chrono::milliseconds limit);
    // Writes all bytes, waiting as long as the client takes them. False when the client left.
    bool SendAll(std::string_view bytes);
    // Waits for a line from the client that contains text (searching from the line after the
    // previous match); returns it and when it arrived, or nothing after the limit.
    struct Arrival {
        std::string line;
        Clock::time_point when;
    };
    std::optional<Arrival> WaitForLine(std::string_view text, std::chrono::milliseconds limit);

private:
    void ReadClient();

    int m_listenFd = -1;
    int m_clientFd = -1;
    std::uint16_t m_port = 0;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Arrival> m_lines;
    std::size_t m_searchFrom = 0;
    bool m_closed = false;
};

}  // namespace bench_flood
