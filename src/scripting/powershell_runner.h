// The PowerShell runner: a script written to a temporary file and run by a PowerShell child process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scripting/script_runners.h"

namespace parlix::engine {
class SERVER;
}

namespace parlix::scripting {

// The most characters the script's command line may hold, terminating zero included (the
// limit of a Windows command line, which scripts written for this client are made for).
inline constexpr std::size_t kMaxPowerShellCommandLine = 20000;

// The characters of the command line "powershell -NoProfile -ExecutionPolicy Bypass -File
// "<path>" -ServerPtr <handle> -ObjectPath <object path> -BusName <bus name>[ -Args
// "<argument>"...]" with each argument quoted and escaped by the Windows rules, terminating zero
// included.
std::size_t PowerShellCommandLineLength(std::u16string_view path, std::uint64_t sessionHandle,
                                        std::u16string_view objectPath, const ScriptArguments& arguments);

// Runs the script in `powershell` (else `pwsh`) found on PATH, started with an argument vector
// (never a shell): the temporary file, -ServerPtr and the session handle (0 without a session),
// -ObjectPath with the run's own object path and -BusName with this instance's bus name (both
// also in the environment as PARLIX_OBJECT_PATH and PARLIX_BUS_NAME), and -Args with the
// arguments when there are any. Makes the run's automation object first, so the script reaches
// it over D-Bus. Returns when the child has ended; the file is removed then.
// The child's standard output and errors (red) are shown in the session's server window
// within the bounds of ChildOutput, with one line for what they left out. Neither program
// found, or a script file that cannot be written: nothing runs, and the server window says so
// the first time for the session. A command line past kMaxPowerShellCommandLine is refused with
// a line in the server window. The child runs in a process group of its own, and a stop ends
// the whole group. The child is stopped (SIGTERM, then SIGKILL) by
// InterruptScripts for the session, by the user's stop, and by its watchdog once its run is past
// its time budget, which the server window then says. On the UI thread the wait goes through
// WaitOnUi; on a session thread the scripts that the child's calls name run on that thread while
// it waits. Any thread.
void RunPowerShell(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                   const ScriptArguments& arguments);

}  // namespace parlix::scripting
