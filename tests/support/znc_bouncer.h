// ZncBouncer: a private ZNC on 127.0.0.1 with one user and one network, for tests of what a
// client meets behind a bouncer (login, playback, messages from the user's other clients).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace parlix::test {

// Writes a configuration (a loopback listener, plain or TLS with a certificate the test CA
// issues; user kUser with password kPassword; network kNetwork to 127.0.0.1:serverPort with
// the buffextras module and the channels asked for, buffers kept after playback) and starts
// /usr/bin/znc in the foreground (as "nobody" when the tests run as root: ZNC makes root wait).
// Stopped by pid at destruction.
class ZncBouncer {
public:
    static constexpr const char* kUser = "amy";
    static constexpr const char* kNetwork = "test";
    static constexpr const char* kPassword = "bouncer-pw";

    ZncBouncer(std::uint16_t serverPort, std::vector<std::string> channels, bool tls = false);
    ~ZncBouncer();
    ZncBouncer(const ZncBouncer&) = delete;
    ZncBouncer& operator=(const ZncBouncer&) = delete;

    bool Running() const { return m_running; }
    std::uint16_t Port() const { return m_port; }
    // What a client sends as PASS: "user/network:password".
    static std::string Login();
    std::string Log() const;
    static bool Installed();

private:
    TempDir m_folder;
    std::uint16_t m_port = 0;
    pid_t m_pid = -1;
    bool m_running = false;
};

}  // namespace parlix::test
