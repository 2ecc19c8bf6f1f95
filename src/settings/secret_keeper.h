// The process-wide secret key: where it lives, loaded once, created on first use.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::settings {

// DefaultKeyFolder() until set (empty when there is none). Changing the folder forgets the
// cached key.
void SetSecretKeyFolder(const std::filesystem::path& folder);
std::filesystem::path SecretKeyFolder();

// Seals plain for the attribute named label, creating the key file on first use. nullopt when
// no key can be had (then the caller must not store the value in clear).
std::optional<std::string> SealWithUserKey(std::string_view plain, std::string_view label);

// A sealed value opened with the user's key; a value that is not sealed is a plain one from an
// older file and comes back as it is. A sealed value that does not open comes back empty.
std::string RevealWithUserKey(std::string_view stored, std::string_view label);

}  // namespace parlix::settings
