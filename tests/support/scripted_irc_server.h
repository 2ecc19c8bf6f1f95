// ScriptedIrcServer: a loopback IRC server that a test drives step by step.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace parlix::test {

// Listens on 127.0.0.1 at a free port and takes one client at a time. The test plays the server
// side: it sends exact bytes (so it decides how lines are split into writes) and waits for the
// lines the client sent, which are all recorded. Waits have a generous limit so that a broken
// client fails the test instead of hanging it.
class ScriptedIrcServer {
public:
    ScriptedIrcServer();
    ~ScriptedIrcServer();
    ScriptedIrcServer(const ScriptedIrcServer&) = delete;
    ScriptedIrcServer& operator=(const ScriptedIrcServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    // Waits for the next client; false when none came.
    bool Accept(int timeoutMs = 20000);
    // Writes bytes to the client in one write.
    void Send(std::string_view bytes);
    // Waits until the client has sent a line starting with prefix (received lines are searched
    // from the one after the previous match on). Returns the whole line, or nothing after the limit.
    std::string WaitForLine(std::string_view prefix, int timeoutMs = 20000);
    // Plays registration: waits for USER and NICK, then welcomes the nick the client chose.
    std::string Welcome();
    // Every line the client sent so far, without CR LF.
    std::vector<std::string> Lines() const;
    // Stops reading what the client sends, as a server that hangs would: the bytes stay in the
    // kernel's buffers (kept small), so the client's sends soon find no room. ResumeReading reads
    // on from where it stopped.
    void PauseReading();
    void ResumeReading();
    // Closes the client's connection (an orderly close).
    void CloseClient();
    // Waits until the client closed its side; false after the limit.
    bool WaitForClientClose(int timeoutMs = 20000);
    // From now on a new connect to Port() waits without an answer (the accept queue is full and
    // the kernel drops further SYNs), as with a host that does not respond.
    void StallNewConnections();

private:
    void ReadClient(int fd);

    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    int m_clientFd = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_partial;
    std::vector<std::string> m_lines;
    std::size_t m_searchFrom = 0;
    bool m_clientClosed = false;
    bool m_paused = false;
    std::vector<int> m_fillers;
};

}  // namespace parlix::test
