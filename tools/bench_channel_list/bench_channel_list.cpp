// Times the channel list's table with 10,000 and 100,000 channels (the session's bound): taking
// the whole list, sorting by each column, one keystroke of the filter and the minimum-users box.
// Each figure is the median of several runs of the real dialog on the offscreen platform, table
// reload included, printed as "name: value unit". The table runs on the UI thread, so each should
// stay far below what a user notices (about 100 ms).
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/session/server.h"
#include "pages/chat/channel_list_dialog.h"

namespace {

constexpr int kRuns = 5;

std::vector<parlix::engine::ChannelListEntry> Channels(int count)
{
    std::vector<parlix::engine::ChannelListEntry> list;
    const char* const words[] = {"Rust", "linux", "Music", "chat", "Help", "games", "news", "Dev"};
    for (int i = 0; i < count; ++i) {
        const std::string word = words[i % 8];
        list.push_back({"#" + word + "-" + std::to_string((i * 7919) % count),
                        "\x02" "Welcome\x02 to \x03" "4" + word + "\x03, rules at https://example.org/" + std::to_string(i),
                        (i * 104729) % 5000});
    }
    return list;
}

double MedianMs(const std::function<void(int run)>& work)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work(run);
        QApplication::processEvents();
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void Measure(int count)
{
    parlix::engine::SERVER session;
    session.channelList = Channels(count);
    session.channelListRound = 1;
    parlix::pages::ChannelListDialog dialog;
    dialog.show();
    const std::string prefix = "channel_list_" + std::to_string(count) + "_";
    const double fill = MedianMs([&](int run) {
        session.channelListRound = 2 + static_cast<std::uint64_t>(run);  // a new list each run
        dialog.Follow(session);
        dialog.Flush();
    });
    std::printf("%sfill_ms: %.1f ms\n", prefix.c_str(), fill);
    QHeaderView* header = dialog.Table()->horizontalHeader();
    const char* const columns[] = {"channel", "users", "topic"};
    for (int column = 0; column < 3; ++column) {
        const double sort = MedianMs([&](int run) {
            header->setSortIndicator(column, run % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        });
        std::printf("%ssort_%s_ms: %.1f ms\n", prefix.c_str(), columns[column], sort);
    }
    const double filter = MedianMs([&](int run) {
        dialog.FilterBox()->setText(run % 2 == 0 ? QStringLiteral("rus") : QStringLiteral("ru"));
    });
    std::printf("%sfilter_keystroke_ms: %.1f ms\n", prefix.c_str(), filter);
    dialog.FilterBox()->clear();
    const double minimum = MedianMs([&](int run) { dialog.MinimumUsersBox()->setValue(1000 + run); });
    std::printf("%sminimum_users_ms: %.1f ms\n", prefix.c_str(), minimum);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    Measure(10'000);
    Measure(100'000);
    return 0;
}
