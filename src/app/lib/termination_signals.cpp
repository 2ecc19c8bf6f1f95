// The self-pipe behind TerminationSignals and the thread that reads it.
#include "app/lib/termination_signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace parlix::app {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// Written by the destructor to wake the watcher; no signal has the number 0.
constexpr unsigned char kStopWatching = 0;
// The watcher also looks for the end this often, should the pipe be too full to take the byte.
constexpr int kLookForTheEndMs = 250;

// Written by the handler, read by the watcher; -1 when not set up.
int g_pipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int signalNumber)
{
    // write may change errno, and the code the signal interrupted may be about to read it.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a pending request; losing this byte changes nothing.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = saved;
}

void RestoreDefaults()
{
    for (int signalNumber : kSignals) {
        std::signal(signalNumber, SIG_DFL);
    }
}

}  // namespace

bool TerminationSignals::Install()
{
    if (g_pipe[0] >= 0) {
        return true;
    }
    // Non-blocking at both ends: the handler cannot stall on a full pipe, and the loop in
    // OnReadable ends once the pipe is empty.
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
    return true;
}

TerminationSignals::TerminationSignals(std::function<void(int)> heard) : m_heard(std::move(heard))
{
    if (!Install()) {
        return;
    }
    m_watcher = std::thread([this] { Watch(); });
}

TerminationSignals::~TerminationSignals()
{
    if (!m_watcher.joinable()) {
        return;
    }
    RestoreDefaults();
    m_stopping = true;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &kStopWatching, 1);
    m_watcher.join();
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::Watch()
{
    while (!m_stopping) {
        pollfd readable{g_pipe[0], POLLIN, 0};
        if (poll(&readable, 1, kLookForTheEndMs) < 0 && errno != EINTR) {
            return;
        }
        unsigned char byte = 0;
        while (read(g_pipe[0], &byte, 1) == 1) {
            if (byte == kStopWatching) {
                return;
            }
            m_heard(byte);
        }
    }
}

}  // namespace parlix::app
