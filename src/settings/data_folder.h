// Where the settings file and the secret key live by default.
#pragma once

#include <filesystem>

namespace parlix::settings {

// The folder name both places share.
inline constexpr const char* kDataFolderName = "3fa58971-b89d-4ba3-be2f-0a2790dfc6b3";
inline constexpr const char* kSettingsFileName = "settings.xml";

// ${XDG_CONFIG_HOME:-~/.config}/<folder name>. An unset, empty or relative XDG variable counts
// as unset, as the base-directory rules say.
std::filesystem::path DefaultDataFolder();
// ${XDG_DATA_HOME:-~/.local/share}/<folder name>: the secret key is kept apart from the
// settings, so a copied or shared settings file reveals nothing.
std::filesystem::path DefaultKeyFolder();

// Creates folder and its missing parents; true when it exists afterwards.
bool CreateFolder(const std::filesystem::path& folder);

}  // namespace parlix::settings
