// A script's child process: its own process group, its output read through pipes, its stop.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "scripting/child_output.h"

namespace parlix::scripting {

class ChildProcess {
public:
    // Starts arguments[0] (a path) with the arguments and the environment, standard input from
    // /dev/null, standard output and error into pipes, no other descriptors, in a process group
    // of its own, so a stop reaches what it started as well. Null, with errno's value in error,
    // when it could not be started.
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments,
                                               const std::vector<std::string>& environment, int& error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads what the child wrote (the lines the bounds let through land in lines) and, once stop
    // is true, stops it: SIGTERM to its group, SIGKILL when it is still there kKillAfter later,
    // and SIGKILL to what is left of the group when the child itself has ended. True once the
    // child has ended; its last output is in lines then. Signals go out only before the child is
    // reaped, so they never reach processes that took its numbers over.
    bool Ended(bool stop, std::vector<OutputLine>& lines);
    // Returns when the child wrote something or after at most timeout.
    void AwaitOutput(std::chrono::milliseconds timeout) const;
    // How many lines of output the bounds left out.
    std::size_t LeftOut() const { return m_output.LeftOut(); }

    // How long a stopped child may take to end after SIGTERM before it is killed.
    static constexpr std::chrono::seconds kKillAfter{2};

private:
    ChildProcess(pid_t pid, int out, int err);

    void Read(std::vector<OutputLine>& lines);
    void SendStops(bool stop);

    const pid_t m_pid;
    int m_fds[2];  // standard output, standard error; -1 once at their end
    ChildOutput m_output;
    bool m_terminated = false;
    std::chrono::steady_clock::time_point m_terminatedAt;
    bool m_killed = false;
};

}  // namespace parlix::scripting
