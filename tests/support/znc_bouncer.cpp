// ZncBouncer: configuration, start as an unprivileged user, wait for it, stop it.
#include "support/znc_bouncer.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/ngircd_server.h"
#include "support/tls_test_pki.h"

namespace parlix::test {

namespace {

// Writes a ZNC data folder, starts the installed binary on it as a child process and waits in the
// constructor until the child's output shows that it is up. The constructor throws nothing of its
// own when the start fails; m_running just stays false, so a test has to ask before it connects.
// m_pid links constructor and destructor: while it is positive there is a child still to be
// stopped and reaped.
constexpr const char* kBinary = "/usr/bin/znc";

std::string Config(std::uint16_t port, bool tls, std::uint16_t serverPort, const std::vector<std::string>& channels)
{
    // No waiting before connecting to the network: the tests start it a moment before.
    std::string config = "Version = 1.8.2\nConnectDelay = 0\nServerThrottle = 0\n"
                         "<Listener l>\n"
                         "\tPort = " + std::to_string(port) + "\n"
                         "\tIPv4 = true\n\tIPv6 = false\n\tHost = 127.0.0.1\n"
                         "\tSSL = " + std::string(tls ? "true" : "false") + "\n"
                         "</Listener>\n"
                         "<User " + std::string(ZncBouncer::kUser) + ">\n"
                         "\t<Pass password>\n\t\tMethod = plain\n\t\tHash = " + ZncBouncer::kPassword + "\n\t</Pass>\n"
                         "\tNick = amy\n\tAltNick = amy_\n\tIdent = amy\n\tRealName = Amy Pond\n\tAdmin = true\n"
                         // Playback stays for the next client too, as most users keep it.
                         "\tAutoClearChanBuffer = false\n\tAutoClearQueryBuffer = false\n"
                         "\t<Network " + std::string(ZncBouncer::kNetwork) + ">\n"
                         "\t\tServer = 127.0.0.1 " + std::to_string(serverPort) + "\n"
                         "\t\tLoadModule = buffextras\n";
    for (const std::string& channel : channels) config += "\t\t<Chan " + channel + ">\n\t\t</Chan>\n";
    // The Chan blocks belong inside the Network block, so Network and User are closed only after
    // the loop.
    config += "\t</Network>\n</User>\n";
    return config;
}

}  // namespace

bool ZncBouncer::Installed() { return ::access(kBinary, X_OK) == 0; }

std::string ZncBouncer::Login()
{
    return std::string(kUser) + "/" + kNetwork + ":" + kPassword;
}

ZncBouncer::ZncBouncer(std::uint16_t serverPort, std::vector<std::string> channels, bool tls)
{
    // Set before the early returns below, so Port() has a value even when nothing was started.
    m_port = NgircdServer::FreePort();
    if (!Installed()) return;
    std::filesystem::create_directory(m_folder.File("configs"));
    m_folder.Write("configs/znc.conf", Config(m_port, tls, serverPort, channels));
    if (tls) {
        const TlsKeyPair pair = TlsTestPki::Instance().Issue();
        // The configuration names no certificate file, so ZNC takes its default, znc.pem in the
        // data folder, with key and certificate in one file.
        m_folder.Write("znc.pem", TlsTestPki::KeyPem(pair.key.get()) + TlsTestPki::CertificatePem(pair.certificate.get()));
    }
    const bool root = ::geteuid() == 0;
    const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
    if (root && !nobody) return;
    if (root) {
        ::chmod(m_folder.Path().c_str(), 0755);
        // The iterator visits what lies below the folder but not the folder itself, hence the
        // separate chown after the loop. This runs after the last write, or later files would
        // still belong to root.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path())) {
            (void)::chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
        }
        (void)::chown(m_folder.Path().c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    // Paths and ids are worked out before the fork: allocating in the child could wait for a lock
    // that another thread held at that moment.
    const std::string folder = m_folder.Path().string();
    const std::string log = m_folder.File("znc.out").string();
    const uid_t uid = root ? nobody->pw_uid : 0;
    const gid_t gid = root ? nobody->pw_gid : 0;
    m_pid = ::fork();
    if (m_pid == 0) {
        // The child: only async-signal-safe calls until exec.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // Groups and gid can be changed only while still root, so setuid comes last.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
        ::execl(kBinary, kBinary, "--datadir", folder.c_str(), "--foreground", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A failed fork leaves m_pid at -1 and skips the loop.
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is already reaped here, so the pid may be reused; -1 keeps the destructor
            // from signalling a stranger.
            m_pid = -1;
            return;
        }
        if (m_folder.Read("znc.out").find("Staying open") != std::string::npos ||
            m_folder.Read("znc.out").find("Forked into the background") != std::string::npos) {
            m_running = true;
            return;
        }
        // When the 20 seconds run out m_pid is kept, so the destructor still stops a child that
        // never reported itself ready.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ZncBouncer::~ZncBouncer()
{
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    // Blocks until the child is gone. m_folder is destroyed only after this body, so the process
    // never outlives its data folder.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

std::string ZncBouncer::Log() const { return m_folder.Read("znc.out"); }

}  // namespace parlix::test
