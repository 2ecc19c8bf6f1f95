// The desktop keyring as the settings see it: a blocking store of secrets, one entry per secret.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace parlix::settings {

enum class VaultStatus {
    Stored,     // written, read or removed
    NotFound,   // no such entry
    NoService,  // no keyring service runs on this desktop
    Refused,    // the keyring is locked or the user or the service refused
    Failed,     // anything else, a wait that ran out included
};

// One entry: its id (the key) and the label the keyring shows (also part of how it is found).
struct VaultEntry {
    std::string id;
    std::string label;
};

struct VaultRead {
    VaultStatus status = VaultStatus::Failed;
    std::string secret;  // UTF-8, only with Stored
    std::string reason;  // the service's words when something went wrong
};

// Implemented by the Qt layer over the desktop's Secret Service. Every call blocks until the
// keyring answered or a bounded wait ran out, and may be made from any thread.
class SecretVault {
public:
    virtual ~SecretVault() = default;
    virtual VaultRead Write(const VaultEntry& entry, std::string_view secret) = 0;
    virtual VaultRead Read(const VaultEntry& entry) = 0;
    virtual VaultRead Remove(const VaultEntry& entry) = 0;
};

// Installs the keyring (nullptr: none, secrets stay sealed in the file). Callable from any
// thread; a new vault is asked afresh for every entry (nothing read earlier is kept).
void SetSecretVault(std::shared_ptr<SecretVault> vault);
std::shared_ptr<SecretVault> CurrentSecretVault();

}  // namespace parlix::settings
