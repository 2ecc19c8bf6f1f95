// Starting, reading and stopping a script's child process.
#include "scripting/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace parlix::scripting {

namespace {

// At most this much is read per look, so a child that writes without end cannot keep the
// waiting thread from its other work (a stop, the UI).
constexpr std::size_t kReadPerLook = 256 * 1024;

std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// A pipe whose read end (ours) does not block and neither end reaches a child unless dup2 puts
// it on a standard descriptor.
bool MakePipe(int fds[2])
{
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return true;
}

void CloseAll(std::initializer_list<int> fds)
{
    for (const int fd : fds) {
        if (fd >= 0) close(fd);
    }
}

int Spawn(pid_t& pid, const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          int out, int err)
{
    const auto argv = Pointers(arguments);
    const auto envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Our terminal is not its to read: in a group of its own, a read would stop it for good.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& environment, int& error)
{
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (!MakePipe(out) || !MakePipe(err)) {
        error = errno;
        CloseAll({out[0], out[1], err[0], err[1]});
        return nullptr;
    }
    pid_t pid = 0;
    error = Spawn(pid, arguments, environment, out[1], err[1]);
    CloseAll({out[1], err[1]});  // the child's ends: ours see the end of output once it and its own are gone
    if (error != 0) {
        CloseAll({out[0], err[0]});
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, out[0], err[0]));
}

ChildProcess::ChildProcess(pid_t pid, int out, int err)
    : m_pid(pid), m_fds{out, err}, m_output(std::chrono::steady_clock::now())
{
}

ChildProcess::~ChildProcess()
{
    CloseAll({m_fds[0], m_fds[1]});
}

bool ChildProcess::Ended(bool stop, std::vector<OutputLine>& lines)
{
    Read(lines);
    siginfo_t info{};
    // Looked at without reaping, so the group still has its number while the rest of it is ended.
    const int looked = waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (looked == 0 && info.si_pid == m_pid) {
        if (stop) kill(-m_pid, SIGKILL);  // what a stopped script left running goes with it
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        Read(lines);
        for (auto& line : m_output.Finish(std::chrono::steady_clock::now())) lines.push_back(std::move(line));
        return true;
    }
    if (looked < 0 && errno != EINTR) return true;  // not ours to wait for (never happens)
    SendStops(stop);
    return false;
}

void ChildProcess::SendStops(bool stop)
{
    const auto now = std::chrono::steady_clock::now();
    if (stop && !m_terminated) {
        kill(-m_pid, SIGTERM);
        m_terminated = true;
        m_terminatedAt = now;
    } else if (m_terminated && !m_killed && now - m_terminatedAt >= kKillAfter) {
        kill(-m_pid, SIGKILL);
        m_killed = true;
    }
}

void ChildProcess::Read(std::vector<OutputLine>& lines)
{
    const auto now = std::chrono::steady_clock::now();
    char buffer[16384];
    for (int index = 0; index < 2; ++index) {
        std::size_t read = 0;
        while (m_fds[index] >= 0 && read < kReadPerLook) {
            const ssize_t count = ::read(m_fds[index], buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) break;  // nothing more for now
            if (count == 0) {
                close(m_fds[index]);
                m_fds[index] = -1;
                break;
            }
            read += static_cast<std::size_t>(count);
            const auto stream = index == 0 ? OutputStream::Out : OutputStream::Err;
            for (auto& line : m_output.Take(stream, std::string_view(buffer, static_cast<std::size_t>(count)), now)) {
                lines.push_back(std::move(line));
            }
        }
    }
}

void ChildProcess::AwaitOutput(std::chrono::milliseconds timeout) const
{
    pollfd fds[2] = {{m_fds[0], POLLIN, 0}, {m_fds[1], POLLIN, 0}};  // a negative descriptor is not looked at
    poll(fds, 2, static_cast<int>(timeout.count()));
}

}  // namespace parlix::scripting
