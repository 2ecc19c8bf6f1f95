// Parsing STS values, and the per-host policies and their file.
#include "engine/ircv3/sts_policy.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

#include "settings/settings_store.h"

namespace parlix::engine {

namespace {

// Parses STS values and keeps, per lower-case host, the TLS port to use and when that ends, in
// memory and in a text file. TlsPortFor, Renew and Upgrade each take the mutex and call LoadOnce
// first, so the file is read on first use and before any change; LoadOnce and Save count on that
// lock being held. Upgrade enters a port for a plain connection, Renew gives it an end time and
// saves, and TlsPortFor passes over what has run out.
std::optional<std::int64_t> Number(std::string_view text)
{
    std::int64_t value = 0;
    // A minus sign is accepted, so callers check the range themselves; "30d" or a leading blank
    // gives nothing.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string HostKey(std::string_view host)
{
    std::string key(host);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

}  // namespace

StsValue ParseStsValue(std::string_view value)
{
    StsValue parsed;
    while (!value.empty()) {
        const std::size_t comma = std::min(value.find(','), value.size());
        const std::string_view field = value.substr(0, comma);
        value.remove_prefix(std::min(comma + 1, value.size()));
        const std::size_t equals = std::min(field.find('='), field.size());
        const std::string_view key = field.substr(0, equals);
        // A key without "=", such as "preload", yields empty text here and so no number.
        const auto number = Number(field.substr(std::min(equals + 1, field.size())));
        if (key == "port" && number && *number >= 1 && *number <= 65535) parsed.port = static_cast<int>(*number);
        // When a key comes twice, the last acceptable value stands. The upper bound keeps the sum
        // of now and duration in Renew far from overflow.
        if (key == "duration" && number && *number >= 0 && *number <= kMaxStsDuration) parsed.duration = *number;
    }
    return parsed;
}

StsPolicies::StsPolicies(std::filesystem::path file) : m_file(std::move(file)) {}

std::optional<int> StsPolicies::TlsPortFor(std::string_view host, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    LoadOnce();
    const auto found = m_policies.find(HostKey(host));
    if (found == m_policies.end()) return std::nullopt;
    // The end second itself no longer counts: with expires 1000 the policy holds at 999 and not at
    // 1000.
    if (found->second.expires != 0 && found->second.expires <= now) return std::nullopt;
    return found->second.port;
}

void StsPolicies::Renew(std::string_view host, int port, std::int64_t duration, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    LoadOnce();
    const std::string key = HostKey(host);
    if (duration <= 0) {
        // Removing a host that was not kept changes nothing, so the file is not rewritten.
        if (m_policies.erase(key) == 0) return;
    } else {
        // A full table turns away new hosts only; those already in it can still be renewed.
        if (!m_policies.contains(key) && m_policies.size() >= kMaxHosts) return;
        m_policies[key] = {port, now + duration};
    }
    Save();
}

void StsPolicies::Upgrade(std::string_view host, int port)
{
    std::lock_guard lock(m_mutex);
    LoadOnce();
    const std::string key = HostKey(host);
    if (!m_policies.contains(key) && m_policies.size() >= kMaxHosts) return;
    // A policy that is already kept keeps its time; only its port follows the server's word.
    m_policies[key].port = port;
}

// One line per host: "host port expires". Lines that do not read so are left out.
void StsPolicies::LoadOnce()
{
    if (m_loaded) return;
    // Set before reading, so a missing file counts as an empty one and is not tried again.
    m_loaded = true;
    std::ifstream in(m_file);
    std::string line;
    while (std::getline(in, line) && m_policies.size() < kMaxHosts) {
        std::istringstream fields(line);
        std::string host;
        Policy policy;
        if (fields >> host >> policy.port >> policy.expires && policy.port >= 1 && policy.port <= 65535 &&
            policy.expires > 0) {
            m_policies[HostKey(host)] = policy;
        }
    }
}

void StsPolicies::Save() const
{
    std::error_code ignored;
    std::filesystem::create_directories(m_file.parent_path(), ignored);
    // Written beside the real file and then renamed over it, so a stream that fails leaves the old
    // policies in place. The inner block closes the stream before the rename.
    const std::filesystem::path temporary = m_file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [host, policy] : m_policies) {
            const bool oneWord = host.find_first_of(" \t\r\n") == std::string::npos && !host.empty();
            // A blank in the host would shift the fields when LoadOnce splits the line.
            if (policy.expires != 0 && oneWord) out << host << ' ' << policy.port << ' ' << policy.expires << '\n';
        }
        if (!out) return;
    }
    std::filesystem::rename(temporary, m_file, ignored);
}

StsPolicies& SharedStsPolicies()
{
    // One per data folder, so a folder chosen later (tests, --data-dir) gets its own.
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<StsPolicies>> byFolder;
    std::lock_guard lock(mutex);
    // A new folder gives a null pointer, filled below. Entries are never removed and the map holds
    // pointers, so returned references stay valid as folders are added.
    auto& policies = byFolder[settings::DataFolder()];
    if (!policies) policies = std::make_unique<StsPolicies>(settings::DataFolder() / "sts_policies");
    return *policies;
}

}  // namespace parlix::engine
