// The desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC) as the settings' vault.
#pragma once

#include <chrono>

#include "settings/secret_vault.h"

namespace parlix::settings_qt {

// Each call runs one keychain job on the keyring thread and waits for it, at most `wait`: an
// unlock prompt may keep the keyring busy, and no caller may hang on it. A job that ran out of
// time is reported Failed (and may still finish later). Clear-text fallbacks of the library stay
// off. Made and called on any thread while the application object exists.
class QtSecretVault : public settings::SecretVault {
public:
    explicit QtSecretVault(std::chrono::milliseconds wait = std::chrono::seconds(20));

    settings::VaultRead Write(const settings::VaultEntry& entry, std::string_view secret) override;
    settings::VaultRead Read(const settings::VaultEntry& entry) override;
    settings::VaultRead Remove(const settings::VaultEntry& entry) override;

private:
    std::chrono::milliseconds m_wait;
};

}  // namespace parlix::settings_qt
