// NgircdServer: private configuration, start in the foreground, wait for it, stop it.
#include "support/ngircd_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

// Runs a private ngircd as a child process for the lifetime of one object. The constructor picks a
// port, writes the configuration into the temporary folder, spawns the daemon and polls until a
// TCP connect succeeds or the child exits. m_pid carries the state between the steps: a positive
// value means a child that the destructor must still stop and reap, and -1 means there is none.
extern char** environ;

namespace parlix::test {

namespace {

constexpr const char* kBinary = "/usr/sbin/ngircd";

// The extra text comes last, so it can open sections of its own; keys placed before any section
// header would fall under [Options].
std::string Config(std::uint16_t port, const std::string& folder, const std::string& extra)
{
    return "[Global]\n"
           "\tName = " + std::string(NgircdServer::kName) + "\n"
           "\tInfo = Parlix test server\n"
           "\tAdminInfo1 = Parlix tests\n"
           "\tAdminInfo2 = 127.0.0.1\n"
           "\tAdminEMail = tests@parlix.invalid\n"
           "\tListen = 127.0.0.1\n"
           "\tPorts = " + std::to_string(port) + "\n"
           "\tMotdPhrase = Parlix test server\n"
           "\tPidFile = " + folder + "/ngircd.pid\n"
           "[Limits]\n"
           "\tMaxConnectionsIP = 0\n"
           "\tMaxJoins = 0\n"
           "\tMaxNickLength = 30\n"
           "\tMaxPenaltyTime = 0\n"
           "\tPingTimeout = 600\n"
           "\tPongTimeout = 600\n"
           "[Options]\n"
           "\tDNS = no\n"
           "\tIdent = no\n"
           "\tPAM = no\n"
           "\tOperCanUseMode = yes\n" +
           extra;
}

// Probes with a real connection that is closed at once, so the server sees a short-lived client
// for the successful probe.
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

}  // namespace

namespace {

// Binds a loopback socket to port (0: any the kernel picks) and gives back the port it got, or 0.
std::uint16_t BindLoopback(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

}  // namespace

std::uint16_t NgircdServer::FreePort()
{
    // A port the kernel picks comes from the range it also gives every outgoing connection, so
    // any client socket of a test running beside this one can take it before the server binds
    // it. Below that range (32768 and up on Linux) only servers bind, and a random pick makes
    // two test processes choosing the same port unlikely.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(20000, 32000);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto port = static_cast<std::uint16_t>(pick(random));
        if (BindLoopback(port) == port) return port;
    }
    return BindLoopback(0);
}

NgircdServer::NgircdServer() : NgircdServer(Options{}) {}

NgircdServer::NgircdServer(Options options)
{
    m_port = FreePort();
    const std::string folder = m_folder.Path().string();
    m_folder.Write("ngircd.conf", Config(m_port, folder, options.extraConfig));
    const std::string config = m_folder.File("ngircd.conf").string();
    // Log() reads this same file name, so both must change together.
    const std::string log = m_folder.File("ngircd.log").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order added: stdout already points at the log here, so stderr joins
    // it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    char* argv[] = {const_cast<char*>(kBinary), const_cast<char*>("--nodaemon"), const_cast<char*>("--config"),
                    const_cast<char*>(config.c_str()), nullptr};
    if (::posix_spawn(&m_pid, kBinary, &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The pid test must come first, because waitpid with -1 would ask about any child of the test
    // process.
    m_running = m_pid > 0 && WaitUntilAccepting();
}

NgircdServer::~NgircdServer()
{
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

bool NgircdServer::WaitUntilAccepting()
{
    // A generous limit only: a server that never comes up fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG makes this return 0 while the child runs, and its pid once it has exited, for
        // instance over a rejected configuration.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;  // it exited (and was reaped): nothing to stop later
            return false;
        }
        if (Accepts(m_port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // m_pid stays set on a timeout, so the destructor still ends the child.
    return false;
}

}  // namespace parlix::test
