// Benchmark of the display-line parser and the chat view: prints "name: value unit" lines.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "render/display_line_parser.h"
#include "render/qt/chat_text_view.h"

namespace {

using parlix::render_qt::ChatTextView;
using Clock = std::chrono::steady_clock;

// Lines as a busy channel shows them: the echo format, joins, colours, links, plain text.
const std::vector<std::string> kSampleLines = {
    "\x02<alice>\x02 has anyone tried the new build on the laptop yet? it was fast for me",
    "\x03" "3* bob has joined #parlix",
    "\x02<carol>\x02 see #parlix-dev for that, the discussion moved there yesterday evening",
    "\x02<dave>\x02 \x03" "4warning:\x03" "1 the server restarts at noon, save your work first",
    "\x02<erin>\x02 plain text lines are the most common kind of line in any channel log",
    "\x03" "14* frank is now known as frank_away",
    "\x02<grace>\x02 \x16quoting\x16 someone and \x1funderlining\x1f a word now and then",
    "\x02<heidi>\x02 ok",
};

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::vector<std::string> MakeLines(std::size_t count, std::size_t width)
{
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = kSampleLines[i % kSampleLines.size()] + " " + std::to_string(i);
        line.resize(width, '.');
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines)
{
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

double HeapMb()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Pure computation, so it is timed in CPU time of this thread: other work on a shared machine
// does not count against it.
void ParseSpeed()
{
    constexpr std::size_t kLines = 4'000'000;
    std::size_t elements = 0;
    const double start = ThreadCpuSeconds();
    for (std::size_t i = 0; i < kLines; ++i) {
        elements += parlix::render::ParseDisplayLine(kSampleLines[i % kSampleLines.size()], 0, (i & 1) != 0).size();
    }
    const double seconds = ThreadCpuSeconds() - start;
    std::printf("parse_lines_per_second: %.0f lines/s\n", kLines / seconds);
    std::fprintf(stderr, "(%zu elements)\n", elements);
}

void SwitchSpeed()
{
    ChatTextView view;
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();
    const std::vector<std::string> first = MakeLines(100'000, 80);
    std::vector<std::string> second = MakeLines(100'000, 60);
    std::vector<double> runs;
    std::vector<double> cpuRuns;
    for (int run = 0; run < 6; ++run) {
        const auto lines = Views(run % 2 == 0 ? first : second);
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        view.ReplaceLines(lines);
        view.viewport()->repaint();
        cpuRuns.push_back((ThreadCpuSeconds() - cpuStart) * 1000.0);
        runs.push_back(Seconds(Clock::now() - start) * 1000.0);
        QApplication::processEvents();
    }
    std::sort(runs.begin(), runs.end());
    std::sort(cpuRuns.begin(), cpuRuns.end());
    std::printf("render_switch_100k_ms: %.2f ms\n", runs[runs.size() / 2]);
    // The same in CPU time of the UI thread, which a busy shared machine does not inflate.
    std::printf("render_switch_100k_cpu_ms: %.2f ms\n", cpuRuns[cpuRuns.size() / 2]);
}

// Lines arrive in posted batches the size of one socket read, while a heartbeat timer on the
// same event loop records the longest gap between two of its turns.
void AppendSpeed()
{
    constexpr std::size_t kTotal = 300'000;
    constexpr std::size_t kBatch = 125;
    ChatTextView view;
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();
    const std::vector<std::string> lines = MakeLines(kTotal, 80);

    std::size_t next = 0;
    double maxStallMs = 0;
    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        maxStallMs = std::max(maxStallMs, sinceBeat.nsecsElapsed() / 1e6);
        sinceBeat.restart();
    });
    QTimer producer;
    QObject::connect(&producer, &QTimer::timeout, [&] {
        for (std::size_t end = std::min(next + kBatch, kTotal); next < end; ++next) {
            view.AppendLine(lines[next], 0);
        }
    });
    heartbeat.start(0);
    producer.start(0);
    sinceBeat.start();
    const auto start = Clock::now();
    while (next < kTotal) {
        QApplication::processEvents();
    }
    view.viewport()->repaint();
    const double seconds = Seconds(Clock::now() - start);
    std::printf("render_append_lines_per_second: %.0f lines/s\n", kTotal / seconds);
    std::printf("render_max_stall_ms: %.2f ms\n", maxStallMs);
}

void Memory()
{
    QApplication::processEvents();
    const double before = HeapMb();
    double replaced = 0;
    double appended = 0;
    {
        ChatTextView view;
        view.resize(900, 700);
        view.show();
        {
            const std::vector<std::string> lines = MakeLines(100'000, 80);
            view.ReplaceLines(Views(lines));
            view.viewport()->repaint();
        }
        replaced = HeapMb() - before;
    }
    {
        ChatTextView view;
        view.resize(900, 700);
        view.show();
        for (std::size_t i = 0; i < 100'000; ++i) {
            std::string line = kSampleLines[i % kSampleLines.size()];
            line.resize(80, '.');
            view.AppendLine(line, 0);
        }
        view.viewport()->repaint();
        appended = HeapMb() - before;
    }
    std::printf("render_memory_100k_mb: %.1f MB\n", std::max(replaced, appended));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ParseSpeed();
    SwitchSpeed();
    AppendSpeed();
    Memory();
    return 0;
}
