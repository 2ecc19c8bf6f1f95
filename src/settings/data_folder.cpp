// Default folders for the settings file and the secret key, after the XDG base-directory rules.
#include "settings/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace parlix::settings {

namespace {

// Resolves each default folder in steps: an absolute XDG variable wins, then a fixed path below
// the home folder, which itself comes from HOME or else the password database. A step that finds
// nothing passes nullopt up, so callers must handle having no folder at all. Paths are only
// computed here; CreateFolder alone touches the disk.
std::optional<std::filesystem::path> XdgBase(const char* variable, const std::filesystem::path& belowHome)
{
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path base(value);
        if (base.is_absolute()) return base;
    }
    const std::optional<std::filesystem::path> home = HomeFolder();
    if (!home) return std::nullopt;
    return *home / belowHome;
}

}  // namespace

std::optional<std::filesystem::path> PasswordHomeFolder(uid_t uid)
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no size, so a fixed starting size stands in.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    for (;;) {
        passwd entry{};
        passwd* result = nullptr;
        const int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result);
        // ERANGE means the entry did not fit, so the lookup repeats with twice the room. Growth
        // ends at 1 MiB, where the same error falls through to nullopt.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown uid is no error to getpwuid_r: it returns 0 and leaves result null.
        if (error != 0 || result == nullptr || result->pw_dir == nullptr) return std::nullopt;
        std::filesystem::path home(result->pw_dir);
        if (!home.is_absolute()) return std::nullopt;
        return home;
    }
}

std::optional<std::filesystem::path> HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    // No HOME: ask the password database, as login shells do.
    return PasswordHomeFolder(::getuid());
}

std::optional<std::filesystem::path> DefaultDataFolder()
{
    const auto base = XdgBase("XDG_CONFIG_HOME", ".config");
    if (!base) return std::nullopt;
    return *base / kDataFolderName;
}

std::optional<std::filesystem::path> DefaultKeyFolder()
{
    const auto base = XdgBase("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
    if (!base) return std::nullopt;
    return *base / kDataFolderName;
}

bool CreateFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder's presence decides, since create_directories also returns false when the folder
    // already existed.
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace parlix::settings
