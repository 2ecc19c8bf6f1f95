// bench_inbound: pushes a fixed corpus of channel messages from a loopback server through the
// session thread (read, cut, parse, one post per read) and the UI-thread handlers into a window
// whose view only counts, then prints the throughput, the CPU time each side spends per line and
// the memory cost of a stored line. A second run does the same with the three demo scripts in the
// scripts list and every line put through their trigger check, as the app's session hooks do,
// and a third with 257 triggers (on a tenth of the lines).
//   bench_inbound [repeats]   the corpus of 10,000 lines is sent `repeats` times (default 200);
//                             fewer repeats keep instruction-counting runs (callgrind) short.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "common/in_process_page.h"
#include "engine/session/chat_page_model.h"
#include "engine/model/chat_view.h"
#include "engine/session/session_hooks.h"
#include "engine/session/ui_dispatcher.h"
#include "engine/protocol/utf_text.h"
#include "scripting/script_record.h"
#include "scripting/scripts_list.h"
#include "scripting/script_session_hooks.h"

namespace {

using namespace parlix::engine;
using Clock = std::chrono::steady_clock;

constexpr int kDistinctLines = 10000;
constexpr int kDefaultRepeats = 200;  // 2,000,000 lines
constexpr int kManyTriggers = 257;

// CPU time of the calling thread or of the whole process, in seconds.
double CpuSeconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

using bench::CountingView;
using bench::LoopDispatcher;

std::string Corpus()
{
    std::string corpus;
    for (int i = 0; i < kDistinctLines; ++i) {
        corpus += ":nick" + std::to_string(i % 97) + "!user" + std::to_string(i % 13) + "@host" +
                  std::to_string(i % 31) + ".example.net PRIVMSG #bench :message number " + std::to_string(i) +
                  " with a few ordinary words in it\r\n";
    }
    return corpus;
}

// Accepts one client, reads until its NICK line, welcomes it into #bench and floods the corpus.
// The server thread's own CPU time is reported back, so that the session thread's share can be
// told apart from it.
void Serve(int listenFd, const std::string& corpus, int repeats, std::atomic<Clock::rep>& started,
           double& cpuSeconds)
{
    struct Measure {
        double& out;
        ~Measure() { out = CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
    } measure{cpuSeconds};
    const int fd = ::accept(listenFd, nullptr, nullptr);
    std::string received;
    char buffer[1024];
    while (received.find("NICK ") == std::string::npos || received.find('\n', received.find("NICK ")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string hello = ":bench 001 amy :Welcome\r\n:amy!u@h JOIN #bench\r\n";
    ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    started = Clock::now().time_since_epoch().count();
    for (int r = 0; r < repeats; ++r) {
        for (std::size_t sent = 0; sent < corpus.size();) {
            const ssize_t n = ::send(fd, corpus.data() + sent, corpus.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    ::shutdown(fd, SHUT_WR);
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
}

// One flood of the corpus `repeats` times through a new session; prints each figure with the
// suffix after its name and returns the number of lines stored.
std::size_t Run(int repeats, SessionHooks* hooks, const char* suffix)
{
    const std::size_t totalLines = static_cast<std::size_t>(kDistinctLines) * static_cast<std::size_t>(repeats);
    const int listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listenFd, 1);
    socklen_t length = sizeof address;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);

    const std::string corpus = Corpus();
    std::atomic<Clock::rep> started{0};
    double serverCpu = 0;
    const double processCpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double uiCpuBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    std::thread server(Serve, listenFd, std::cref(corpus), repeats, std::ref(started), std::ref(serverCpu));

    LoopDispatcher dispatcher;
    CountingView view;
    auto session = std::make_shared<SERVER>();
    session->host = u"127.0.0.1";
    session->port = ntohs(address.sin_port);
    std::size_t stored = 0;
    {
        ChatPageModel page(dispatcher, hooks);
        page.SetSession(session);
        page.SetView(&view);
        page.SetIdentitySource([] { return parlix::settings::IdentityValues{u"amy", u"u", u"Bench"}; });
        page.Connect();
        // The channel's first line is the notice of our own JOIN; the flood follows it.
        dispatcher.RunUntil([&] {
            const auto channel = session->FindChannel(u"#bench");
            return channel && channel->lines.Size() >= totalLines + 1;
        });
        const auto finished = Clock::now().time_since_epoch().count();
        const double uiCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiCpuBefore;
        const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuBefore;
        const double seconds = std::chrono::duration<double>(Clock::duration(finished - started.load())).count();
        const auto channel = session->FindChannel(u"#bench");
        stored = channel->lines.Size() - 1;
        std::printf("inbound_lines_per_second%s: %.0f lines/s\n", suffix, static_cast<double>(stored) / seconds);
        std::printf("bytes_per_stored_line%s: %.1f bytes\n", suffix,
                    static_cast<double>(channel->lines.MemoryBytes()) / static_cast<double>(stored));
        std::size_t text = 0;
        for (std::size_t i = 1; i <= stored; ++i) text += channel->lines.Utf8(i).size();
        std::printf("text_bytes_per_stored_line%s: %.1f bytes\n", suffix,
                    static_cast<double>(text) / static_cast<double>(stored));
        std::printf("drawn_lines%s: %zu lines\n", suffix, view.appended);
        page.CloseSession();
        server.join();
        // What is left of the process's CPU time after the UI and server threads is the session
        // thread's (the corpus was built before the first reading).
        const double sessionCpu = processCpu - uiCpu - serverCpu;
        const double perLine = 1e9 / static_cast<double>(stored);
        std::printf("session_thread_cpu_per_line%s: %.0f ns\n", suffix, sessionCpu * perLine);
        std::printf("ui_thread_cpu_per_line%s: %.0f ns\n", suffix, uiCpu * perLine);
    }
    ::close(listenFd);
    return stored;
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : kDefaultRepeats;
    if (argc > 2 || repeats <= 0) {
        std::fprintf(stderr, "usage: bench_inbound [repeats]\n");
        return 2;
    }
    const std::size_t totalLines = static_cast<std::size_t>(kDistinctLines) * static_cast<std::size_t>(repeats);
    const std::size_t plain = Run(repeats, nullptr, "");
    // No settings file is loaded, so the list holds the demo scripts alone.
    parlix::scripting::LoadScripts();
    parlix::scripting::ScriptSessionHooks hooks;
    const std::size_t triggered = Run(repeats, &hooks, "_with_triggers");
    // Many triggers, none of which matches: each line is matched against all of them, and a list
    // that large must cost matching only, never compiling. A tenth of the corpus is enough.
    auto many = parlix::scripting::Scripts().Records();
    for (int i = static_cast<int>(many.size()); i < kManyTriggers; ++i) {
        const std::u16string n = parlix::engine::ToUtf16(std::to_string(i));
        many.push_back(parlix::scripting::MakeScript(u"Quiet" + n, parlix::scripting::kJavaScript, u"quiet();",
                                                    {u":nobody" + n + u"!\\S+ PRIVMSG #bench :.*"}));
    }
    parlix::scripting::Scripts().Replace(std::move(many));
    const int fewer = std::max(1, repeats / 10);
    const std::size_t manyTriggered = Run(fewer, &hooks, "_with_257_triggers");
    const std::size_t fewerLines = static_cast<std::size_t>(kDistinctLines) * static_cast<std::size_t>(fewer);
    return plain == totalLines && triggered == totalLines && manyTriggered == fewerLines ? 0 : 1;
}
