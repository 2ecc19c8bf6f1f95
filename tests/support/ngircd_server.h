// NgircdServer: a private ngircd on 127.0.0.1 for integration tests.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace parlix::test {

// Writes a lenient configuration into a temporary folder (no DNS or ident lookups, no PAM, no
// flood penalties, loopback only, a free port), starts /usr/sbin/ngircd in the foreground and
// waits until it accepts connections. Stopped and removed at destruction.
class NgircdServer {
public:
    struct Options {
        // Extra configuration text appended to the file (for instance an [SSL] section with
        // its own Ports, CertFile and KeyFile, which may refer to files in Folder()).
        std::string extraConfig;
    };

    NgircdServer();
    explicit NgircdServer(Options options);
    ~NgircdServer();
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    // True once the server accepts connections on Port().
    bool Running() const { return m_running; }
    std::uint16_t Port() const { return m_port; }
    // The server's name, the prefix of its own replies.
    static constexpr const char* kName = "irc.parlix.test";
    // The private folder (configuration, log); write extra files here before using them.
    const TempDir& Folder() const { return m_folder; }
    // What the server printed, for failure messages.
    std::string Log() const { return m_folder.Read("ngircd.log"); }
    // A free TCP port on 127.0.0.1 (for extra listeners).
    static std::uint16_t FreePort();

private:
    bool WaitUntilAccepting();

    TempDir m_folder;
    std::uint16_t m_port = 0;
    pid_t m_pid = -1;
    bool m_running = false;
};

}  // namespace parlix::test
