// Sealing and opening secrets with AES-256-GCM, and the text form a sealed secret takes in the
// settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/secret_key.h"

namespace parlix::settings {

// A sealed value reads "protected:aes256gcm:" followed by base64 of nonce (12 bytes),
// ciphertext and tag (16 bytes). A fresh random nonce is drawn for every seal.
inline constexpr std::string_view kSealedPrefix = "protected:aes256gcm:";

bool IsSealed(std::string_view stored);

// label is bound into the seal as associated data (the attribute's name), so a sealed value
// moved to another kind of attribute no longer opens. nullopt only when the cipher fails.
std::optional<std::string> SealSecret(std::string_view plain, std::string_view label, const SecretKey& key);

// nullopt when stored is not sealed, is damaged, was sealed with another key or label, or was
// altered in any way.
std::optional<std::string> OpenSecret(std::string_view stored, std::string_view label, const SecretKey& key);

}  // namespace parlix::settings
