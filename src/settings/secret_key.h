// The per-user key that protects secrets in the settings file: 32 random bytes in a 0600 file.
#pragma once

#include <array>
#include <filesystem>
#include <optional>

namespace parlix::settings {

using SecretKey = std::array<unsigned char, 32>;

inline constexpr const char* kSecretKeyFileName = "secret.key";

// Reads folder/secret.key; nullopt when it is missing, not a regular file or not 32 bytes, and
// when it or its folder could have been planted or changed by someone else: both must belong to
// the user and be writable by no one else, and the key must not be readable by others.
std::optional<SecretKey> ReadSecretKey(const std::filesystem::path& folder);

// Reads the key, creating it first when there is none. The folder is made with mode 0700 and
// the file with 0600. Creation is safe against other processes doing the same at once: the key
// is written completely to an exclusively created temporary file and then linked into place, so
// whoever links first wins and everybody reads that key. A damaged or foreign key file is left
// alone (nullopt), since replacing it would make every value protected with it unreadable for
// good; so is a folder that is not the user's own. An empty folder path gives nullopt.
std::optional<SecretKey> LoadOrCreateSecretKey(const std::filesystem::path& folder);

}  // namespace parlix::settings
