// Where the settings file and the secret key live by default.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace parlix::settings {

// The folder name both places share.
inline constexpr const char* kDataFolderName = "3fa58971-b89d-4ba3-be2f-0a2790dfc6b3";
inline constexpr const char* kSettingsFileName = "settings.xml";

// The home folder of the account uid in the password database; nullopt when the account has no
// entry or its entry names no absolute folder.
std::optional<std::filesystem::path> PasswordHomeFolder(uid_t uid);

// The user's home folder: HOME when it is set and not empty, else the password database's entry
// of the user running the program. nullopt when neither names one: there is then no folder that
// surely belongs to the user (a shared temporary folder would let others plant files there).
std::optional<std::filesystem::path> HomeFolder();

// ${XDG_CONFIG_HOME:-~/.config}/<folder name>. An unset, empty or relative XDG variable counts
// as unset, as the base-directory rules say. nullopt when it is unset and there is no home.
std::optional<std::filesystem::path> DefaultDataFolder();
// ${XDG_DATA_HOME:-~/.local/share}/<folder name>: the secret key is kept apart from the
// settings, so a copied or shared settings file reveals nothing. nullopt like DefaultDataFolder.
std::optional<std::filesystem::path> DefaultKeyFolder();

// Creates folder and its missing parents; true when it exists afterwards.
bool CreateFolder(const std::filesystem::path& folder);

}  // namespace parlix::settings
