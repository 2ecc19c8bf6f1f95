// The test proxies: microsocks started and stopped by pid, and the HTTP CONNECT proxy's thread.
#include "support/test_proxies.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include <openssl/evp.h>

#include "support/ngircd_server.h"

// Starts microsocks as a child process and runs an HTTP CONNECT proxy on a thread, both on
// loopback ports. The microsocks side spawns the program, probes the port until a connect succeeds
// and ends the child by its pid. The CONNECT side takes one client at a time: Serve reads a
// header, answers as the chosen behaviour says and, for a tunnel, hands both sockets to Relay. A
// wake pipe watched by its poll calls lets the destructor end the thread at whichever wait it has
// reached.
extern char** environ;

namespace parlix::test {

namespace {

constexpr const char* kMicrosocks = "/usr/bin/microsocks";

bool Accepts(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

int ConnectLoopback(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a closed peer into an
// error return instead of a SIGPIPE that would end the test program; the rest is then dropped
// silently.
void SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string Base64(const std::string& bytes)
{
    // Every started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock adds a NUL: 5 bytes
    // need 4 * 2 + 1 = 9. The returned length (8) leaves the NUL out, so the resize drops it.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

}  // namespace

bool MicrosocksProxy::Installed() { return ::access(kMicrosocks, X_OK) == 0; }

MicrosocksProxy::MicrosocksProxy(const std::string& user, const std::string& password)
{
    m_port = NgircdServer::FreePort();
    if (!Installed()) return;
    const std::string port = std::to_string(m_port);
    std::vector<std::string> args{kMicrosocks, "-i", "127.0.0.1", "-p", port};
    if (!user.empty()) args.insert(args.end(), {"-u", user, "-P", password});
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawn(&m_pid, kMicrosocks, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Tries every 20 ms for up to 10 seconds. On a timeout m_running stays false but m_pid is
    // kept, so the destructor still stops the child.
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        if (Accepts(m_port)) {
            m_running = true;
            return;
        }
        ::usleep(20'000);
    }
}

MicrosocksProxy::~MicrosocksProxy()
{
    // kill with -1 would signal every process the user may signal, and 0 the test's own process
    // group, so without a child nothing may be sent.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

HttpConnectProxy::HttpConnectProxy(std::map<std::string, std::uint16_t> names, Behaviour behaviour, std::string basicLogin)
    : m_names(std::move(names)), m_behaviour(behaviour)
{
    if (!basicLogin.empty()) m_expectedAuthorization = "Proxy-Authorization: Basic " + Base64(basicLogin);
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listenFd, 4);
    // The bind asked for port 0, so the kernel chose one; getsockname tells which.
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    (void)::pipe2(m_wakeFd, O_CLOEXEC);
    // Started last, because Serve uses the listening socket and the wake pipe at once.
    m_thread = std::thread([this] { Serve(); });
}

HttpConnectProxy::~HttpConnectProxy()
{
    // The byte is never read, so the pipe stays readable and wakes nested waits too: Relay returns
    // first, then Serve sees m_stop. The descriptors are closed only after the join, when the
    // thread no longer polls them.
    m_stop = true;
    (void)::write(m_wakeFd[1], "x", 1);
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFd[0]);
    ::close(m_wakeFd[1]);
}

std::string HttpConnectProxy::LastRequest() const
{
    return m_lastRequestReady ? m_lastRequest : std::string();
}

void HttpConnectProxy::Serve()
{
    while (!m_stop) {
        pollfd watched[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) <= 0 || watched[1].revents) return;
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::string header;
        char byte = 0;
        // Reads single bytes so that nothing after the blank line is consumed; what the client
        // sends early stays in the socket for Relay. Ends early at 8192 bytes, after 10 seconds of
        // silence, or on a wake.
        while (!header.ends_with("\r\n\r\n") && header.size() < 8192) {
            pollfd in[2] = {{client, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
            if (::poll(in, 2, 10'000) <= 0 || in[1].revents || ::recv(client, &byte, 1, 0) != 1) break;
            header += byte;
        }
        // Stored before the check below, so a request that is not a CONNECT shows up in
        // LastRequest too.
        m_lastRequest = header.substr(0, header.find("\r\n"));
        m_lastRequestReady = true;
        // The target starts at index 8 and ends at the last space. "CONNECT a:1 HTTP/1.1" has that
        // space at 11, giving the 3 characters "a:1"; a last space at 7 or 8 leaves no target.
        if (!m_lastRequest.starts_with("CONNECT ") || m_lastRequest.rfind(' ') <= 8) {
            ::close(client);
            continue;
        }
        const std::string target = m_lastRequest.substr(8, m_lastRequest.rfind(' ') - 8);  // "CONNECT name:port HTTP/1.1"
        // Only the name counts; the port the client asked for is ignored in favour of the table's.
        const std::string name = target.substr(0, target.rfind(':'));
        switch (m_behaviour) {
        case Behaviour::Refuse:
            SendAll(client, "HTTP/1.1 403 Forbidden\r\n\r\n");
            break;
        case Behaviour::Garbage:
            SendAll(client, "SSH-2.0-OpenSSH_9.2\r\n\r\n");
            break;
        case Behaviour::Hang: {
            // Keeps the client connected without an answer until the destructor wakes the thread;
            // no other client is served meanwhile.
            pollfd wait[1] = {{m_wakeFd[0], POLLIN, 0}};
            ::poll(wait, 1, -1);
            break;
        }
        case Behaviour::Normal:
            // The line end is part of the search, so a longer value that merely begins with the
            // expected one does not match. The login is checked before the name, so an unknown
            // name with a wrong login gets 407, not 502.
            if (!m_expectedAuthorization.empty() && header.find(m_expectedAuthorization + "\r\n") == std::string::npos) {
                SendAll(client, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
            } else if (const auto found = m_names.find(name); found == m_names.end()) {
                SendAll(client, "HTTP/1.1 502 Bad Gateway\r\n\r\n");
            } else if (const int server = ConnectLoopback(found->second); server >= 0) {
                SendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
                Relay(client, server);
                ::close(server);
            }
            break;
        }
        ::close(client);
    }
}

void HttpConnectProxy::Relay(int client, int server)
{
    char buffer[4096];
    for (;;) {
        pollfd watched[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        if (::poll(watched, 3, -1) <= 0 || watched[2].revents) return;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN, so a hangup or error also reaches recv. The end
            // of either side ends the whole tunnel.
            if (!watched[i].revents) continue;
            const ssize_t n = ::recv(watched[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            SendAll(i == 0 ? server : client, std::string(buffer, static_cast<std::size_t>(n)));
        }
    }
}

}  // namespace parlix::test
