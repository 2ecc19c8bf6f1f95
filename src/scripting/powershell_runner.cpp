// Runs a PowerShell script: temporary file, argument vector, child process, waiting and stopping.
#include "scripting/powershell_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "commands/command_processor.h"
#include "commands/script_run.h"
#include "engine/session/server.h"
#include "engine/session/session_ui.h"
#include "engine/protocol/utf_text.h"
#include "scripting/automation_address.h"
#include "scripting/automation_object.h"
#include "scripting/child_process.h"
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

    // 0 when written, else errno's value (ENOSPC for a write that took nothing).
    int Write(std::string_view bytes)
    {
        const int fd = mkstemps(m_path.data(), 4);
        if (fd < 0) return errno;
        m_created = true;
        int error = 0;
        while (error == 0 && !bytes.empty()) {
            const ssize_t count = write(fd, bytes.data(), bytes.size());
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) error = errno;
            else if (count == 0) error = ENOSPC;
            else bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        if (close(fd) != 0 && error == 0) error = errno;
        return error;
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

// Says a notice in the session's server window the first time it applies to the session: a
// trigger that fires on every line must not repeat it on every line.
void TellOnce(const std::shared_ptr<engine::SERVER>& session, settings::UiMessage message, const std::u16string& text)
{
    static std::mutex mutex;
    static std::set<std::pair<std::uint64_t, settings::UiMessage>> told;  // handles are never reused
    if (!session) return;
    {
        std::lock_guard lock(mutex);
        if (!told.emplace(session->Handle(), message).second) return;
    }
    AddServerLine(session, u"\x03" u"04" + text);
}

// The child's lines in the server window, its errors in red.
void Show(const std::shared_ptr<engine::SERVER>& session, std::vector<OutputLine>& lines)
{
    for (const auto& line : lines) {
        const std::u16string text = engine::ToUtf16(line.text);
        AddServerLine(session, line.stream == OutputStream::Err ? u"\x03" u"04" + text : text);
    }
    lines.clear();
}

// On the UI thread the program goes on serving the child's calls meanwhile; on a session thread
// the scripts those calls named for this run are run here. The child's output is shown as it
// comes.
void WaitForChild(const std::shared_ptr<engine::SERVER>& session, ChildProcess& child, const std::atomic<bool>& stop)
{
    std::vector<OutputLine> lines;
    if (engine::OnUiThread()) {
        WaitOnUi([&] {
            const bool ended = child.Ended(stop, lines);
            Show(session, lines);
            return ended;
        });
    } else {
        while (!child.Ended(stop, lines)) {
            Show(session, lines);
            commands::RunDeferredScripts();
            child.AwaitOutput(kPollInterval);
        }
        Show(session, lines);
        // What the child named just before it ended.
        commands::RunDeferredScripts();
    }
    if (child.LeftOut() > 0) {
        AddServerLine(session, settings::FormatUiMessage(settings::UiMessage::ScriptOutputLeftOut,
                                                         {engine::ToUtf16(std::to_string(child.LeftOut()))}));
    }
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
    if (!executable) {
        TellOnce(session, settings::UiMessage::PowerShellNotFound,
                 settings::FormatUiMessage(settings::UiMessage::PowerShellNotFound, {}));
        return;
    }
    if (const int error = file.Write(engine::ToUtf8(content))) {
        TellOnce(session, settings::UiMessage::ScriptFileNotWritten,
                 settings::FormatUiMessage(settings::UiMessage::ScriptFileNotWritten,
                                           {engine::ToUtf16(TempFolder()), engine::ToUtf16(std::strerror(error))}));
        return;
    }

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
        int error = 0;
        if (const auto child = ChildProcess::Start(argv, ChildEnvironment(objectPath), error)) {
            WaitForChild(session, *child, stop);
        } else {
            AddServerLine(session, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::ScriptChildNotStarted,
                                                                            {engine::ToUtf16(*executable),
                                                                             engine::ToUtf16(std::strerror(error))}));
        }
    }
    if (timedOut && run) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(TimeBudget(run->Origin())).count();
        AddServerLine(session, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::ScriptTimedOut,
                                                                        {Decimal(static_cast<std::size_t>(seconds))}));
    }
}

}  // namespace parlix::scripting
