// The script log: the last lines scripts showed and the errors they met, with their times, for
// the Scripts page (a trigger's output lands in whichever server window it ran for).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace parlix::scripting {

inline constexpr std::size_t kScriptLogLines = 300;

struct ScriptLogEntry {
    std::chrono::system_clock::time_point time;
    bool error = false;
    std::u16string text;  // without formatting codes
};

// Appends an entry (the oldest goes past kScriptLogLines). Any thread.
void AddToScriptLog(bool error, std::u16string_view text);
// The entries, oldest first. Any thread.
std::vector<ScriptLogEntry> ScriptLogEntries();
// Grows with every entry, so a reader can tell whether anything was added. Any thread.
std::uint64_t ScriptLogVersion();

}  // namespace parlix::scripting
