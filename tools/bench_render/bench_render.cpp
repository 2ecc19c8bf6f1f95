// Benchmark of the display-line parser and the chat view: prints "name: value unit" lines.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ctime>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/line_store.h"
#include "pages/chat/model/find_matches.h"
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

// The chat page's look: the nick column, nick colours and condensed joins are drawn in the
// same pass as the text, so every figure includes them.
void WithChatLook(ChatTextView& view)
{
    view.SetNickColumn(true);
    view.SetNickColours(true, u"me", parlix::engine::CaseMapping::Rfc1459);
    view.SetQuietJoins(parlix::render::QuietJoins::Condense, 10, {u"%1 joined", u"%1 left", u"%1 is now %2", {}});
}

// A time for line i of a busy channel: a few lines a second from one afternoon on.
std::int64_t TimeOf(std::size_t i)
{
    return 1'700'000'000'000 + static_cast<std::int64_t>(i) * 300;
}

std::vector<std::int64_t> Times(std::size_t count)
{
    std::vector<std::int64_t> times(count);
    for (std::size_t i = 0; i < count; ++i) {
        times[i] = TimeOf(i);
    }
    return times;
}

double HeapMb()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Long lines live in blocks large enough for malloc to map them on their own.
double HeapAndMappedMb()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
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

// A window's lines as the engine keeps them, oldest packed.
std::shared_ptr<parlix::engine::LineStore> StoreOf(const std::vector<std::string>& lines)
{
    auto store = std::make_shared<parlix::engine::LineStore>();
    for (std::size_t i = 0; i < lines.size(); ++i) store->AppendUtf8(lines[i], TimeOf(i));
    store->FinishPacking();
    return store;
}

// A window switch hands the view the window's store: the view lays out the lines it shows.
void SwitchSpeed()
{
    ChatTextView view;
    WithChatLook(view);
    view.resize(900, 700);
    view.SetTimeColumn(true, 1);
    view.show();
    QApplication::processEvents();
    const auto first = StoreOf(MakeLines(100'000, 80));
    const auto second = StoreOf(MakeLines(100'000, 60));
    std::vector<double> runs;
    std::vector<double> cpuRuns;
    for (int run = 0; run < 6; ++run) {
        const auto& store = run % 2 == 0 ? first : second;
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        view.ShowLines(store, store->Size());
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

// A window of a million lines, shown at its end, then Home: the oldest lines come from packed
// blocks. Also what the window's store holds in memory.
void OldestOfAMillion()
{
    constexpr std::size_t kLines = 1'000'000;
    const auto store = StoreOf(MakeLines(kLines, 80));
    std::printf("render_window_memory_1m_mb: %.1f MB\n", static_cast<double>(store->MemoryBytes()) / (1024.0 * 1024.0));
    ChatTextView view;
    WithChatLook(view);
    view.resize(900, 700);
    view.SetTimeColumn(true, 1);
    view.show();
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        view.ShowLines(store, store->Size());
        view.viewport()->repaint();
        QApplication::processEvents();
        const auto start = Clock::now();
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QApplication::sendEvent(&view, &home);
        view.viewport()->repaint();
        runs.push_back(Seconds(Clock::now() - start) * 1000.0);
        QApplication::processEvents();
    }
    std::sort(runs.begin(), runs.end());
    std::printf("render_scroll_to_oldest_1m_ms: %.2f ms\n", runs[runs.size() / 2]);
}

// Lines arrive in posted batches the size of one socket read, while a heartbeat timer on the
// same event loop records the longest gap between two of its turns.
void AppendSpeed()
{
    constexpr std::size_t kTotal = 300'000;
    constexpr std::size_t kBatch = 125;
    ChatTextView view;
    WithChatLook(view);
    view.resize(900, 700);
    view.SetTimeColumn(true, 1);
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
            view.AppendLine(lines[next], 0, TimeOf(next));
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
        WithChatLook(view);
        view.resize(900, 700);
        view.SetTimeColumn(true, 1);
        view.show();
        {
            const std::vector<std::string> lines = MakeLines(100'000, 80);
            view.ReplaceLines(Views(lines), Times(lines.size()));
            view.viewport()->repaint();
        }
        replaced = HeapMb() - before;
    }
    {
        ChatTextView view;
        WithChatLook(view);
        view.resize(900, 700);
        view.SetTimeColumn(true, 1);
        view.show();
        for (std::size_t i = 0; i < 100'000; ++i) {
            std::string line = kSampleLines[i % kSampleLines.size()];
            line.resize(80, '.');
            view.AppendLine(line, 0, TimeOf(i));
        }
        view.viewport()->repaint();
        appended = HeapMb() - before;
    }
    std::printf("render_memory_100k_mb: %.1f MB\n", std::max(replaced, appended));
}

std::string Repeat(const std::string& piece, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes) {
        text += piece;
    }
    return text;
}

// Showing one very long line: laid out once for the window switch, then again for a new width.
void LongLine(const char* name, const std::string& line)
{
    ChatTextView view;
    WithChatLook(view);
    view.resize(900, 700);
    view.SetTimeColumn(true, 1);
    view.show();
    QApplication::processEvents();
    const double start = ThreadCpuSeconds();
    view.ReplaceLines({line});
    view.viewport()->repaint();
    const double shown = ThreadCpuSeconds();
    view.resize(700, 700);
    view.viewport()->repaint();
    const double resized = ThreadCpuSeconds();
    std::printf("render_long_%s_show_cpu_ms: %.2f ms\n", name, (shown - start) * 1000.0);
    std::printf("render_long_%s_resize_cpu_ms: %.2f ms\n", name, (resized - shown) * 1000.0);
}

// Lines of a megabyte and more are drawn cut, so showing them costs about as much as a screenful
// of ordinary lines, and a window full of them stays within a bounded memory.
void LongLines()
{
    const std::string mebibyte(1 << 20, 'x');
    const std::string motd = "\x15\x02\r\n\x15\x01" + Repeat(mebibyte + "\r\n", 4 << 20) + "\x15\x01\r\n\x15\x02";
    LongLine("line_1mib", mebibyte);
    LongLine("accented_1mib", Repeat("e\xCC\x81", 1 << 20));
    LongLine("motd_4x1mib", motd);

    // 64 such messages of the day in one window, scrolled through from the top to the end; the
    // memory beyond what the window's store holds is the view's.
    QApplication::processEvents();
    const double before = HeapAndMappedMb();
    ChatTextView view;
    WithChatLook(view);
    view.resize(900, 700);
    view.SetTimeColumn(true, 1);
    view.show();
    const auto store = StoreOf(std::vector<std::string>(64, motd));
    const double start = ThreadCpuSeconds();
    view.ShowLines(store, store->Size());
    view.ScrollToTop();
    view.viewport()->repaint();
    int pages = 0;
    for (; pages < 2000 && !view.IsFollowingEnd(); ++pages) {
        QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&view, &pageDown);
        view.viewport()->repaint();
    }
    const double seconds = ThreadCpuSeconds() - start;
    const double storedMb = static_cast<double>(store->MemoryBytes()) / (1024.0 * 1024.0);
    std::printf("render_long_motd_64_pages: %d pages\n", pages);
    std::printf("render_long_motd_64_page_down_cpu_ms: %.2f ms\n", seconds * 1000.0 / std::max(pages, 1));
    std::printf("render_long_motd_64_memory_beyond_text_mb: %.1f MB\n", HeapAndMappedMb() - before - storedMb);
}

// The find bar's pass over a window of a million lines, read from the chat view's own store, as
// typing a new query runs it. A rare query, so the time is the reading and not the result list.
void FindSpeed()
{
    constexpr std::size_t kLines = 1'000'000;
    ChatTextView view;
    WithChatLook(view);
    const std::vector<std::string> lines = MakeLines(kLines, 80);
    view.ReplaceLines(Views(lines));
    const auto lineAt = [&view](std::size_t line) { return view.StoredText(line); };
    std::vector<double> runs;
    std::size_t found = 0;
    for (int run = 0; run < 5; ++run) {
        parlix::pages::FindMatches matches;
        const double start = ThreadCpuSeconds();
        matches.Search("AWAY 1234", view.LineCount(), lineAt);
        runs.push_back((ThreadCpuSeconds() - start) * 1000.0);
        found = matches.Count();
    }
    std::sort(runs.begin(), runs.end());
    std::printf("find_1m_lines_ms: %.2f ms\n", runs[runs.size() / 2]);
    std::fprintf(stderr, "(%zu matching lines)\n", found);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ParseSpeed();
    SwitchSpeed();
    OldestOfAMillion();
    AppendSpeed();
    Memory();
    LongLines();
    FindSpeed();
    return 0;
}
