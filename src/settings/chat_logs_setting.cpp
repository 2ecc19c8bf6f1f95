// Reads and writes the chat log setting; keeps the chat logs' folder.
#include "settings/chat_logs_setting.h"

#include <mutex>

#include "settings/data_folder.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::settings {

namespace {

// Keeps the on/off choice as a root number in the settings store, while the folder lives only in
// this process, behind its own mutex. ChosenLogsFolder merely works out a path; it takes effect
// once passed to SetLogsFolder.
std::mutex g_folderMutex;
std::filesystem::path g_logsFolder;

}  // namespace

bool ReadKeepLogs()
{
    return ParseRootInt(keys::kKeepLogs).value_or(0) != 0;
}

void WriteKeepLogs(bool keep)
{
    WriteRootInt(keys::kKeepLogs, keep ? 1 : 0);
}

void SetLogsFolder(const std::filesystem::path& folder)
{
    const std::lock_guard lock(g_folderMutex);
    g_logsFolder = folder;
}

std::filesystem::path LogsFolder()
{
    const std::lock_guard lock(g_folderMutex);
    // The copy is made while the lock is held, so a concurrent SetLogsFolder cannot change it
    // midway.
    return g_logsFolder;
}

std::filesystem::path ChosenLogsFolder(const std::filesystem::path& dataDirGiven)
{
    if (!dataDirGiven.empty()) return dataDirGiven / "logs";
    const std::optional<std::filesystem::path> folder = DefaultKeyFolder();
    return folder ? *folder / "logs" : std::filesystem::path();
}

}  // namespace parlix::settings
