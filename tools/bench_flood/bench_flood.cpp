// Flood benchmark: starts the real program (offscreen) with an irc:// link to a loopback server,
// which registers it, joins it to a channel of 1,000 nicks and floods that channel; prints how
// many lines per second the program took in and its peak memory.
//
// Two figures of speed: the PONG is sent by the session thread as soon as it has read the PING
// behind the flood (reading and parsing), while the answer to the CTCP VERSION request sent
// after it comes from the UI thread once every line before it was handled and drawn. The second
// is the one that counts: flood_lines_per_second.
//
// Then the same flood again with chat logs kept (the setting on in the settings file), for
// flood_lines_per_second_logging; that run checks the channel's log holds every message.
//
// Then once more with 300 trigger scripts that match none of the flood's lines, as a user with
// many scripts has them: every line is checked against every pattern.
//
// Then a bouncer's playback of 100,000 lines into the channel at attach, in a znc.in/playback
// batch and as plain lines with old times, for how long the window froze meanwhile
// (playback_ui_longest_stall_ms, playback_plain_ui_longest_stall_ms).
//
// Each run also says how smooth the window stayed while the lines poured in: the program's stall
// probe (PARLIX_STALL_PROBE) records the gaps of a 2 ms timer on the UI thread and how long key
// events posted to the input line every 10 ms waited; only the samples from the start of the
// flood to the answer after it count (flood_ui_longest_stall_ms, flood_ui_stall_p99_ms,
// flood_input_latency_p99_ms). flood_cpu_us_per_line is the process's CPU time over the flood.
//
// Last, the same flood through the engine in this process, for what the channel's stored lines
// cost: stored_bytes_per_line and flood_window_memory_mb (the whole window's line store).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "flood_script.h"
#include "loopback_peer.h"
#include "stored_flood.h"

namespace {

using namespace std::chrono_literals;
using bench_flood::LoopbackPeer;

struct Options {
    std::string program = PARLIX_PROGRAM;
    std::size_t lines = 200000;
    std::size_t members = 1000;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--program") options.program = argv[i + 1];
        else if (name == "--lines") options.lines = std::stoul(argv[i + 1]);
        else if (name == "--members") options.members = std::stoul(argv[i + 1]);
        else return false;
    }
    return argc % 2 == 1 && options.lines > 0 && options.members > 0;
}

pid_t StartProgram(const std::string& program, const std::string& dataDir, const std::string& link)
{
    const std::string probe = dataDir + "/stall_probe.txt";
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("PARLIX_STALL_PROBE", probe.c_str(), 1);
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>("--data-dir"),
                                 const_cast<char*>(dataDir.c_str()), const_cast<char*>(link.c_str()), nullptr};
    ::execv(program.c_str(), arguments.data());
    std::perror("bench_flood: cannot start the program");
    std::_Exit(127);
}

// Peak resident memory of a running process, in MiB.
double PeakRssMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

void StopProgram(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(100ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

int Fail(const char* what, pid_t pid)
{
    std::fprintf(stderr, "bench_flood: %s\n", what);
    if (pid > 0) StopProgram(pid);
    return 1;
}

// The nick the client registers with, from "NICK name".
std::string NickOf(const std::string& line)
{
    const std::size_t blank = line.find(' ');
    std::string nick = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (!nick.empty() && nick.front() == ':') nick.erase(0, 1);
    return nick;
}

double Seconds(LoopbackPeer::Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// What one flood measured.
struct Figures {
    double seconds = 0;
    double readSeconds = 0;
    double peakMb = 0;
    double cpuSeconds = 0;
    double longestStallMs = 0;
    double stallP99Ms = 0;
    double inputLatencyP99Ms = 0;
};

// The process's CPU time (user and system) so far, in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::stod(field);
        if (index == 15) break;
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// The probe's samples between from and to (steady clock): the longest and 99th-percentile tick
// gaps and the 99th-percentile key latency, in ms.
void ReadProbe(const std::filesystem::path& file, LoopbackPeer::Clock::time_point from, LoopbackPeer::Clock::time_point to,
               Figures& figures)
{
    const auto ns = [](LoopbackPeer::Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    std::ifstream in(file);
    std::string kind;
    long long at = 0;
    long long value = 0;
    std::vector<double> gaps;
    std::vector<double> latencies;
    while (in >> kind >> at >> value) {
        if (at < ns(from) || at > ns(to)) continue;
        (kind == "tick" ? gaps : latencies).push_back(static_cast<double>(value) / 1000.0);
    }
    figures.longestStallMs = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    figures.stallP99Ms = Percentile(gaps, 0.99);
    figures.inputLatencyP99Ms = Percentile(latencies, 0.99);
}

// The playback a bouncer keeps of a busy channel for a day.
constexpr std::size_t kPlaybackLines = 100'000;

// Command-list scripts whose patterns match no line of the flood.
constexpr int kTriggerScripts = 300;
std::string TriggerScripts()
{
    std::string scripts = "<Scripts>";
    for (int i = 0; i < kTriggerScripts; ++i) {
        const std::string n = std::to_string(i);
        scripts += "<e Command=\"quiet" + n + "\" Type=\"1\"><Triggers><e tr=\":nobody" + n +
                   "!.* PRIVMSG #elsewhere :(.*)\" /></Triggers><Content>/echo $1</Content></e>";
    }
    return scripts + "</Scripts>";
}

std::optional<Figures> Failed(const char* what, pid_t pid)
{
    Fail(what, pid);
    return std::nullopt;
}

// Lines in a file; 0 when it cannot be read.
std::size_t LineCount(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::size_t lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
}

std::size_t Occurrences(std::string_view text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Floods the program started with a fresh data folder; with keepLogs the settings file turns
// chat logs on and the channel's log must hold every message to the channel once the program ended.
// Playback and PlainPlayback send a bouncer's playback at attach instead of the flood.
enum class Extra { None, Logs, Triggers, Playback, PlainPlayback };

std::optional<Figures> Flood(const Options& options, Extra extra)
{
    char folderTemplate[] = "/tmp/bench_flood.XXXXXX";
    const char* folder = ::mkdtemp(folderTemplate);
    if (folder == nullptr) return Failed("cannot make a data folder", 0);
    struct RemoveFolder {
        std::string path;
        ~RemoveFolder() { std::filesystem::remove_all(path); }
    } removeFolder{folder};
    const bool keepLogs = extra == Extra::Logs;
    if (keepLogs) std::ofstream(std::filesystem::path(folder) / "settings.xml") << "<e KeepLogs=\"1\" />";
    if (extra == Extra::Triggers) std::ofstream(std::filesystem::path(folder) / "settings.xml") << "<e>" << TriggerScripts() << "</e>";

    LoopbackPeer peer;
    if (!peer.IsListening()) return Failed("cannot listen on 127.0.0.1", 0);
    const std::string link = "irc://127.0.0.1:" + std::to_string(peer.Port()) + "/" +
                             std::string(bench_flood::kChannel);
    const pid_t pid = StartProgram(options.program, folder, link);
    if (pid < 0) return Failed("cannot fork", 0);

    if (!peer.Accept(60s)) return Failed("the program did not connect", pid);
    const auto nickLine = peer.WaitForLine("NICK ", 30s);
    if (!nickLine) return Failed("the program did not register", pid);
    const std::string nick = NickOf(nickLine->line);
    peer.SendAll(bench_flood::RegistrationReply(nick));
    if (!peer.WaitForLine(std::string(bench_flood::kChannel), 30s)) return Failed("the program did not join", pid);
    peer.SendAll(bench_flood::JoinReply(nick, options.members));

    const bool playback = extra == Extra::Playback || extra == Extra::PlainPlayback;
    const std::string flood = playback ? bench_flood::PlaybackTraffic(options.members, kPlaybackLines, extra == Extra::Playback)
                                       : bench_flood::FloodTraffic(nick, options.members, options.lines);
    const std::string end = "PING :flood-end\r\n:bench!~bench@127.0.0.1 PRIVMSG " + nick + " :\x01VERSION\x01\r\n";
    const double cpuBefore = CpuSeconds(pid);
    const auto start = LoopbackPeer::Clock::now();
    if (!peer.SendAll(flood) || !peer.SendAll(end)) return Failed("the program closed the connection", pid);
    const auto pong = peer.WaitForLine("flood-end", 600s);
    const auto version = peer.WaitForLine("\x01VERSION", 600s);
    if (!pong || !version) return Failed("the program did not answer after the flood", pid);
    Figures figures{Seconds(version->when - start), Seconds(pong->when - start), PeakRssMb(pid)};
    figures.cpuSeconds = CpuSeconds(pid) - cpuBefore;
    StopProgram(pid);
    ReadProbe(std::filesystem::path(folder) / "stall_probe.txt", start, version->when, figures);

    // Every flooded line is shown, so the logs (written completely at exit) hold at least as many.
    // Every message to the channel is shown there, so its log (written completely at exit) holds
    // at least as many lines.
    if (keepLogs && LineCount(std::filesystem::path(folder) / "logs" / "127.0.0.1" / "#flood.log") <
                        Occurrences(flood, " PRIVMSG " + std::string(bench_flood::kChannel) + " :")) {
        return Failed("the channel's log misses lines", 0);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_flood [--program PATH] [--lines N] [--members N]\n");
        return 2;
    }
    const std::optional<Figures> plain = Flood(options, Extra::None);
    if (!plain) return 1;
    const std::optional<Figures> logging = Flood(options, Extra::Logs);
    if (!logging) return 1;
    const std::optional<Figures> triggers = Flood(options, Extra::Triggers);
    if (!triggers) return 1;
    const std::optional<Figures> playback = Flood(options, Extra::Playback);
    if (!playback) return 1;
    const std::optional<Figures> plainPlayback = Flood(options, Extra::PlainPlayback);
    if (!plainPlayback) return 1;

    const double lines = static_cast<double>(options.lines);
    std::printf("flood_lines_per_second: %.0f lines/s\n", lines / plain->seconds);
    std::printf("flood_lines_per_second_logging: %.0f lines/s\n", lines / logging->seconds);
    std::printf("flood_read_lines_per_second: %.0f lines/s\n", lines / plain->readSeconds);
    std::printf("flood_seconds: %.3f s\n", plain->seconds);
    // How far the UI thread trailed the socket when the flood ended: the time from reading the
    // PING to having shown every line before it.
    std::printf("flood_ui_backlog_ms: %.0f ms\n", 1000 * (plain->seconds - plain->readSeconds));
    std::printf("flood_peak_rss_mb: %.1f MB\n", plain->peakMb);
    std::printf("flood_lines_per_second_triggers: %.0f lines/s\n", lines / triggers->seconds);
    std::printf("flood_cpu_us_per_line: %.2f us\n", 1e6 * plain->cpuSeconds / lines);
    for (const auto& [suffix, run] : {std::pair{"", &*plain}, std::pair{"_logging", &*logging}, std::pair{"_triggers", &*triggers}}) {
        std::printf("flood_ui_longest_stall_ms%s: %.1f ms\n", suffix, run->longestStallMs);
        std::printf("flood_ui_stall_p99_ms%s: %.1f ms\n", suffix, run->stallP99Ms);
        std::printf("flood_input_latency_p99_ms%s: %.1f ms\n", suffix, run->inputLatencyP99Ms);
    }

    // The longest the window froze while a bouncer played 100,000 lines back at attach, in a
    // batch (of which the newest are shown) and as plain lines (every one shown).
    for (const auto& [suffix, run] : {std::pair{"", &*playback}, std::pair{"_plain", &*plainPlayback}}) {
        std::printf("playback%s_ui_longest_stall_ms: %.1f ms\n", suffix, run->longestStallMs);
        std::printf("playback%s_input_latency_p99_ms: %.1f ms\n", suffix, run->inputLatencyP99Ms);
        std::printf("playback%s_seconds: %.3f s\n", suffix, run->seconds);
        std::printf("playback%s_peak_rss_mb: %.1f MB\n", suffix, run->peakMb);
    }

    const std::optional<bench_flood::StoredFigures> stored = bench_flood::StoreFlood(options.lines, options.members);
    if (!stored || stored->lines == 0) return Fail("the in-process flood did not finish", 0);
    std::printf("stored_bytes_per_line: %.1f bytes\n", static_cast<double>(stored->bytes) / static_cast<double>(stored->lines));
    std::printf("flood_window_memory_mb: %.1f MB\n", static_cast<double>(stored->bytes) / (1024.0 * 1024.0));
    return 0;
}
