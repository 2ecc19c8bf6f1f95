// Runs a PowerShell script: temporary file, argument vector, child process, waiting and stopping.
#include "scripting/powershell_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "commands/command_processor.h"
#include "commands/script_run.h"
#include "engine/session/server.h"
#include "engine/session/session_ui.h"
#include "engine/protocol/utf_text.h"
#include "scripting/automation_address.h"
#include "scripting/automation_object.h"
#include "scripting/script_budgets.h"
#include "scripting/script_interrupts.h"
#include "scripting/script_output.h"
#include "scripting/ui_wait.h"
#include "settings/ui_messages.h"

extern char** environ;

namespace parlix::scripting {

namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 20ms;
// How long a stopped child may take to end after SIGTERM before it is killed.
constexpr auto kKillAfter = 2s;

// The characters one argument takes on a Windows command line: in double quotes, a quote
// escaped with a backslash, and the backslashes directly before a quote (or the closing quote)
// doubled.
std::size_t QuotedLength(std::u16string_view argument)
{
    std::size_t length = 2;
    std::size_t backslashes = 0;
    for (const char16_t unit : argument) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        length += unit == u'"' ? 2 * backslashes + 2 : backslashes + 1;
        backslashes = 0;
    }
    return length + 2 * backslashes;
}

// The first executable regular file of that name in the folders of PATH (an empty entry is the
// current folder).
std::optional<std::string> FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string_view rest = path;
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

std::optional<std::string> FindPowerShell()
{
    if (auto found = FindOnPath("powershell")) return found;
    return FindOnPath("pwsh");
}

std::string TempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A temporary file holding the script (mode 0600, UTF-8 without a byte-order mark), removed when
// the run ends.
class ScriptFile {
public:
    explicit ScriptFile(std::string pathTemplate) : m_path(std::move(pathTemplate)) {}
    ~ScriptFile()
    {
        if (m_created) unlink(m_path.c_str());
    }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    bool Write(std::string_view bytes)
    {
        const int fd = mkstemps(m_path.data(), 4);
        if (fd < 0) return false;
        m_created = true;
        bool written = true;
        while (written && !bytes.empty()) {
            const ssize_t count = write(fd, bytes.data(), bytes.size());
            if (count < 0 && errno == EINTR) continue;
            written = count > 0;
            if (written) bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return close(fd) == 0 && written;
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_created = false;
};

// The program's environment with the run's object path and our bus name in place of any the
// program itself was given (a Parlix started from a script of another instance).
std::vector<std::string> ChildEnvironment(const std::string& objectPath)
{
    const std::string pathEntry = std::string(kObjectPathVariable) + "=";
    const std::string nameEntry = std::string(kBusNameVariable) + "=";
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        if (!text.starts_with(pathEntry) && !text.starts_with(nameEntry)) entries.emplace_back(text);
    }
    entries.push_back(pathEntry + objectPath);
    entries.push_back(nameEntry + InstanceBusName());
    return entries;
}

std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the child with the program's folder, the given environment, and no descriptors beyond
// the standard three (it stays in our process group, so a script may still read a terminal we
// were started from).
std::optional<pid_t> Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    const auto argv = Pointers(arguments);
    const auto envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    return pid;
}

// Waits for the child. Once stop is set the child gets SIGTERM, and SIGKILL when it is still
// there kKillAfter later. Signals go out only before the child is reaped, so they never reach a
// process that took its number over.
class ChildWait {
public:
    ChildWait(pid_t pid, const std::atomic<bool>& stop) : m_pid(pid), m_stop(stop) {}

    // True once the child has ended.
    bool Ended()
    {
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid || (ended < 0 && errno != EINTR)) return true;
        const auto now = std::chrono::steady_clock::now();
        if (m_stop && !m_terminated) {
            kill(m_pid, SIGTERM);
            m_terminated = now;
        } else if (m_terminated && !m_killed && now - *m_terminated >= kKillAfter) {
            kill(m_pid, SIGKILL);
            m_killed = true;
        }
        return false;
    }

private:
    const pid_t m_pid;
    const std::atomic<bool>& m_stop;
    std::optional<std::chrono::steady_clock::time_point> m_terminated;
    bool m_killed = false;
};

// On the UI thread the program goes on serving the child's calls meanwhile; on a session thread
// the scripts those calls named for this run are run here.
void WaitForChild(pid_t pid, const std::atomic<bool>& stop)
{
    ChildWait wait(pid, stop);
    if (engine::OnUiThread()) {
        WaitOnUi([&] { return wait.Ended(); });
        return;
    }
    while (!wait.Ended()) {
        commands::RunDeferredScripts();
        std::this_thread::sleep_for(kPollInterval);
    }
    // What the child named just before it ended.
    commands::RunDeferredScripts();
}

std::u16string Decimal(std::size_t value)
{
    return engine::ToUtf16(std::to_string(value));
}

}  // namespace

std::size_t PowerShellCommandLineLength(std::u16string_view path, std::uint64_t sessionHandle,
                                        std::u16string_view objectPath, const ScriptArguments& arguments)
{
    const std::u16string_view start = u"powershell -NoProfile -ExecutionPolicy Bypass -File \"";
    const std::u16string_view serverPtr = u"\" -ServerPtr ";
    std::size_t length = start.size() + path.size() + serverPtr.size() + std::to_string(sessionHandle).size();
    length += std::u16string_view(u" -ObjectPath ").size() + objectPath.size();
    length += std::u16string_view(u" -BusName ").size() + InstanceBusName().size();
    if (!arguments.empty()) length += std::u16string_view(u" -Args").size();
    for (const auto& argument : arguments) length += 1 + QuotedLength(argument);
    return length + 1;
}

void RunPowerShell(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                   const ScriptArguments& arguments)
{
    const std::uint64_t handle = session ? session->Handle() : 0;
    ScriptFile file(TempFolder() + "/tmpXXXXXX.ps1");
    // The object is made first, so its path can go on the command line; it lives until the child
    // has ended.
    const auto automation = MakeAutomationObject(session, arguments);
    const std::string objectPath = RunObjectPath(automation->Id());
    const std::size_t length =
        PowerShellCommandLineLength(engine::ToUtf16(file.Path()), handle, engine::ToUtf16(objectPath), arguments);
    if (length > kMaxPowerShellCommandLine) {
        AddServerLine(session, settings::FormatUiMessage(settings::UiMessage::ScriptCommandLineTooLong,
                                                         {Decimal(length), Decimal(kMaxPowerShellCommandLine)}));
        return;
    }
    const auto executable = FindPowerShell();
    if (!executable || !file.Write(engine::ToUtf8(content))) return;

    std::vector<std::string> argv = {*executable, "-NoProfile",  "-ExecutionPolicy", "Bypass",
                                     "-File",     file.Path(),   "-ServerPtr",       std::to_string(handle),
                                     "-ObjectPath", objectPath, "-BusName",         InstanceBusName()};
    if (!arguments.empty()) argv.emplace_back("-Args");
    for (const auto& argument : arguments) argv.push_back(engine::ToUtf8(argument));

    std::atomic<bool> stop{false};
    std::atomic<bool> timedOut{false};
    const auto run = commands::CurrentScriptRun();
    ScriptLimits limits;
    if (run) limits.deadline = RunDeadline(*run);
    std::optional<commands::RunningScript> running;
    if (run) running.emplace(*run);
    {
        const ScriptInterruptRegistration registration(
            handle,
            [&stop, &timedOut, run](StopReason reason) {
                if (reason == StopReason::Time && !stop) timedOut = true;
                stop = true;
                if (run) run->Stop();
            },
            limits);
        if (stop) return;
        if (const auto pid = Spawn(argv, ChildEnvironment(objectPath))) WaitForChild(*pid, stop);
    }
    if (timedOut && run) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(TimeBudget(run->Origin())).count();
        AddServerLine(session, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::ScriptTimedOut,
                                                                        {Decimal(static_cast<std::size_t>(seconds))}));
    }
}

}  // namespace parlix::scripting
