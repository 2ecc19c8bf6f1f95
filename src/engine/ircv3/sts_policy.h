// Strict transport security (the IRCv3 "sts" capability): the servers that asked to be reached
// over TLS only, kept per host in the data folder until their policy runs out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::engine {

// "port=6697,duration=2592000,preload": the keys the policy uses. A value that cannot be taken
// as it is (port outside 1..65535, a duration that is negative, not a number or longer than
// kMaxStsDuration) is left out, as if the server had not sent that key.
struct StsValue {
    std::optional<int> port;
    std::optional<std::int64_t> duration;  // seconds
};
inline constexpr std::int64_t kMaxStsDuration = 10LL * 366 * 24 * 3600;
StsValue ParseStsValue(std::string_view value);

// Process-wide and thread-safe: session threads record what servers say, connections consult
// it before they start. Saved to its file whenever it changes (a few hosts, one line each).
class StsPolicies {
public:
    struct Policy {
        int port = 0;
        std::int64_t expires = 0;  // Unix seconds; 0: this run of the program only
    };
    // The most hosts kept: a server cannot fill the file by naming hosts, it names only itself,
    // but a user who visits many networks should not find the file growing without end.
    static constexpr std::size_t kMaxHosts = 1000;

    explicit StsPolicies(std::filesystem::path file);

    // The TLS port a connection to host must use while its policy holds at now (Unix seconds).
    std::optional<int> TlsPortFor(std::string_view host, std::int64_t now);
    // From a TLS connection to host:port: the policy holds for duration seconds from now, or is
    // removed when duration is 0.
    void Renew(std::string_view host, int port, std::int64_t duration, std::int64_t now);
    // From a plain connection: the next connections to host use TLS on port, until a TLS
    // connection says for how long (kept for this run of the program only).
    void Upgrade(std::string_view host, int port);

private:
    void LoadOnce();
    void Save() const;

    std::filesystem::path m_file;
    std::mutex m_mutex;
    bool m_loaded = false;
    std::map<std::string, Policy> m_policies;  // by host, lower case
};

// The policies of the data folder in use (settings::DataFolder()).
StsPolicies& SharedStsPolicies();

}  // namespace parlix::engine
