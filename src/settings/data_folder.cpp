// Default folders for the settings file and the secret key, after the XDG base-directory rules.
#include "settings/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace parlix::settings {

namespace {

std::filesystem::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // No HOME: ask the password database, as login shells do.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir) {
        return result->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

std::filesystem::path XdgBase(const char* variable, const std::filesystem::path& fallbackBelowHome)
{
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path base(value);
        if (base.is_absolute()) return base;
    }
    return HomeFolder() / fallbackBelowHome;
}

}  // namespace

std::filesystem::path DefaultDataFolder()
{
    return XdgBase("XDG_CONFIG_HOME", ".config") / kDataFolderName;
}

std::filesystem::path DefaultKeyFolder()
{
    return XdgBase("XDG_DATA_HOME", std::filesystem::path(".local") / "share") / kDataFolderName;
}

bool CreateFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace parlix::settings
