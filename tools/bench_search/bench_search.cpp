// Times the search over every window on a million stored lines (two sessions of five windows),
// for a rare word and for one in every line (the hit cap at work); each figure is the median
// of several runs, printed as "name: value unit". The search runs on the UI thread, so both
// figures should stay well under a second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/irc_window.h"
#include "engine/session/server.h"
#include "pages/search/model/window_search.h"

namespace {

constexpr int kRuns = 5;
constexpr int kSessions = 2;
constexpr int kWindowsPerSession = 5;
constexpr int kLinesPerWindow = 100'000;

std::vector<std::shared_ptr<parlix::engine::SERVER>> MillionLines()
{
    std::vector<std::shared_ptr<parlix::engine::SERVER>> sessions;
    parlix::engine::LineTime time = 1'700'000'000'000;
    for (int s = 0; s < kSessions; ++s) {
        auto session = std::make_shared<parlix::engine::SERVER>();
        session->displayName = u"Network " + std::u16string(1, static_cast<char16_t>(u'A' + s));
        for (int w = 0; w < kWindowsPerSession; ++w) {
            auto channel = std::make_shared<parlix::engine::CHANNEL>(u"#channel" + std::u16string(1, u'0' + w));
            for (int i = 0; i < kLinesPerWindow; ++i) {
                const std::string word = i % 50'000 == 7 ? "Rareword" : "word" + std::to_string(i % 977);
                channel->lines.AppendUtf8("\x03" "04<\x02nick" + std::to_string(i % 31) + "\x02>\x03 a common line with " +
                                              word + " and some more text after it",
                                          time += 1000);
            }
            session->windows.push_back(channel);
        }
        sessions.push_back(session);
    }
    return sessions;
}

double MedianMs(const std::vector<std::shared_ptr<parlix::engine::SERVER>>& sessions, const std::string& query,
                std::size_t& hits)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        hits = parlix::pages::SearchWindows(sessions, query).total;
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

}  // namespace

int main()
{
    const auto sessions = MillionLines();
    std::size_t hits = 0;
    const double rare = MedianMs(sessions, "RAREWORD", hits);
    std::printf("search_1m_lines_rare_word: %.1f ms\n", rare);
    std::printf("search_1m_lines_rare_word_hits: %zu hits\n", hits);
    const double every = MedianMs(sessions, "common line", hits);
    std::printf("search_1m_lines_every_line: %.1f ms\n", every);
    std::printf("search_1m_lines_every_line_hits: %zu hits\n", hits);
    return 0;
}
