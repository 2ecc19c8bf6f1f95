// Whether shown lines are kept in chat log files, and the folder those files go to.
#pragma once

#include <filesystem>

namespace parlix::settings {

// `KeepLogs`: any number but 0 keeps logs; empty, unreadable or 0 (the default) keeps none.
bool ReadKeepLogs();
// Does not save: the caller saves after the change.
void WriteKeepLogs(bool keep);

// The folder the chat logs go to. The program sets it at start; empty until then, and while it
// is empty nothing is logged (so a test never writes into the user's real folders).
void SetLogsFolder(const std::filesystem::path& folder);
std::filesystem::path LogsFolder();

// <data folder>/logs, where <data folder> is the folder given with --data-dir, else
// ${XDG_DATA_HOME:-~/.local/share}/<folder name>. Empty when there is neither.
std::filesystem::path ChosenLogsFolder(const std::filesystem::path& dataDirGiven);

}  // namespace parlix::settings
