// InspircdServices: a private InspIRCd with Atheme services linked to it, on 127.0.0.1, for tests
// of what networks with services offer (SASL, accounts, IRCv3 capabilities, STS).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace parlix::test {

// Writes both configurations into a temporary folder (loopback ports, a plain and a TLS
// listener whose certificate the test CA issues, the IRCv3 and SASL modules, no name lookups),
// starts InspIRCd and then Atheme (as "nobody" when the tests run as root: Atheme refuses root),
// waits until the services are linked, and registers the accounts asked for. Both are stopped by
// pid at destruction.
class InspircdServices {
public:
    struct Account {
        std::string name;      // account and nick
        std::string password;
        // SHA-256 certificate fingerprint (lower-case hex) that logs the account in (EXTERNAL).
        std::string certificateFingerprint;
        // A public key in the form services take (ECDSA-NIST256P-CHALLENGE).
        std::string publicKey;
    };
    struct Options {
        std::vector<Account> accounts;
        // Extra InspIRCd configuration tags (for instance <sts ...>); appended as they are.
        std::string extraConfig;
        // Loads the sts module with a policy naming the TLS port (duration 60 s).
        bool offerSts = false;
    };

    InspircdServices();
    explicit InspircdServices(Options options);
    ~InspircdServices();
    InspircdServices(const InspircdServices&) = delete;
    InspircdServices& operator=(const InspircdServices&) = delete;

    // True once both run, the services are linked and every account is registered.
    bool Running() const { return m_running; }
    std::uint16_t Port() const { return m_port; }
    std::uint16_t TlsPort() const { return m_tlsPort; }
    static constexpr const char* kName = "irc.parlix.test";
    static constexpr const char* kServicesName = "services.parlix.test";
    static constexpr const char* kNetwork = "ParlixTest";
    // Both servers' logs and what went wrong while starting, for failure messages.
    std::string Log() const;

    // False when the Debian packages are not installed (the tests then skip).
    static bool Installed();

private:
    bool StartIrcd();
    bool StartServices();
    bool WaitUntilLinked();
    bool Register(const Account& account);

    TempDir m_folder;
    Options m_options;
    std::uint16_t m_port = 0;
    std::uint16_t m_tlsPort = 0;
    std::uint16_t m_linkPort = 0;
    pid_t m_ircd = -1;
    pid_t m_services = -1;
    bool m_running = false;
    std::string m_problem;
};

}  // namespace parlix::test
