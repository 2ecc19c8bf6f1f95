// Benchmark of a burst of forced joins: a loopback server registers the chat page's session,
// then sends JOIN lines for our own nick (as a server, a channel redirect or a bouncer does),
// a PING and a CTCP VERSION request. Prints "name: value unit" lines:
//   forced_joins_N_ms        the UI thread's CPU time from the burst until every window has
//                            its tab (the figure that counts)
//   forced_joins_N_reply_ms  wall time until the VERSION answer, which the UI thread sends once
//                            every line before it was handled
//   forced_joins_N_pong_ms   wall time until the PONG, which the session thread sends
// Options: --joins N (default 1000).
#include <QApplication>
#include <QTimer>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/lib/qt_ui_dispatcher.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "pages/chat/chat_page.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double MsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Turns the event loop until done holds; false when limit passed first. It sleeps while nothing
// is to be done (a timer wakes it to look), so waiting costs the UI thread no CPU time.
template <class Done>
bool ProcessUntil(Done done, std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (Clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Waits on its own thread for a line of the client, so the UI thread keeps turning meanwhile.
class Arrival {
public:
    Arrival(parlix::test::ScriptedIrcServer& server, std::string prefix)
        : m_thread([this, &server, prefix = std::move(prefix)] {
              if (!server.WaitForLine(prefix, 3'600'000).empty()) m_when = Clock::now();
              m_done = true;
          })
    {
    }
    ~Arrival() { m_thread.join(); }
    bool Done() const { return m_done; }
    std::optional<Clock::time_point> When() const { return m_done ? m_when : std::nullopt; }

private:
    std::optional<Clock::time_point> m_when;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv)
{
    std::size_t joins = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--joins") joins = std::strtoul(argv[i + 1], nullptr, 10);
    }
    if (joins == 0) {
        std::fprintf(stderr, "usage: %s [--joins N]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    parlix::app::RecordUiThread();
    parlix::app::QtUiDispatcher dispatcher;

    parlix::test::TempDir folder;
    parlix::settings::SetDataFolder(folder.Path());
    parlix::settings::SetKeyFolder(folder.Path() / "keys");
    parlix::settings::LoadSettings();
    parlix::settings::WriteNickText(parlix::settings::keys::kNick, u"me");

    parlix::test::ScriptedIrcServer server;
    auto session = std::make_shared<parlix::engine::SERVER>();
    session->host = u"127.0.0.1";
    session->displayName = u"Local";
    session->port = server.Port();
    parlix::pages::ChatPage page(dispatcher, nullptr, session);
    page.resize(1000, 700);
    page.show();
    if (!server.Accept() || server.Welcome() != "me" ||
        !ProcessUntil([&] { return session->registration == 2; }, std::chrono::seconds(20))) {
        std::fprintf(stderr, "bench_joins: the session did not register\n");
        return 1;
    }
    // What registration brought (the server window's lines, the first layout) is done first.
    const auto settled = Clock::now() + std::chrono::milliseconds(300);
    ProcessUntil([&] { return Clock::now() > settled; }, std::chrono::seconds(1));

    std::string burst;
    for (std::size_t i = 0; i < joins; ++i) burst += ":me!u@127.0.0.1 JOIN #c" + std::to_string(i) + "\r\n";
    burst += "PING :after-joins\r\n:bob!b@127.0.0.1 PRIVMSG me :\x01VERSION\x01\r\n";

    const double cpuStart = ThreadCpuMs();
    const auto start = Clock::now();
    Arrival pong(server, "PONG :after-joins");
    Arrival reply(server, "NOTICE bob :\x01VERSION");
    server.Send(burst);
    const bool shown = ProcessUntil(
        [&] {
            return session->windows.size() == joins && page.Tabs()->count() == static_cast<int>(joins + 1) &&
                   reply.Done();
        },
        std::chrono::seconds(3600));
    // The tabs are filled by the throttled refresh, which may still be waiting for its timer.
    page.FlushPendingUpdates();
    const double cpuMs = ThreadCpuMs() - cpuStart;
    if (!shown) {
        std::fprintf(stderr, "bench_joins: %zu windows, %d tabs after the limit\n", session->windows.size(),
                     page.Tabs()->count());
        return 1;
    }
    std::printf("forced_joins_%zu_ms: %.1f ms\n", joins, cpuMs);
    if (const auto when = reply.When()) std::printf("forced_joins_%zu_reply_ms: %.1f ms\n", joins, MsSince(start, *when));
    ProcessUntil([&] { return pong.Done(); }, std::chrono::seconds(60));
    if (const auto when = pong.When()) std::printf("forced_joins_%zu_pong_ms: %.1f ms\n", joins, MsSince(start, *when));
    std::fprintf(stderr, "(selected window %d of %zu)\n", session->selected, session->windows.size());
    return 0;
}
