// The log writer: lines reach their files in batches, complete at destruction, a failing disk is
// told once per file, and a full queue drops lines instead of growing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logs/log_writer.h"
#include "support/temp_dir.h"

namespace parlix::logs {
namespace {

using namespace std::chrono_literals;

// 2026-03-01 14:05:09 UTC.
constexpr engine::LineTime kTime = 1772373909000;

// Failures as the writer thread reports them.
class Failures {
public:
    LogWriter::FailureHandler Handler()
    {
        return [this](const std::string& file, const std::string& reason) {
            const std::lock_guard lock(m_mutex);
            m_seen.push_back(file + ": " + reason);
        };
    }
    std::vector<std::string> Seen()
    {
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_seen;
};

class LogWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The times in the files are local: make local time UTC for exact contents.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    static LogWriter::Options Options(std::chrono::milliseconds interval, std::size_t maxOpenFiles = 64,
                                      std::size_t maxQueuedBytes = 16 * 1024 * 1024)
    {
        LogWriter::Options options;
        options.flushInterval = interval;
        options.maxOpenFiles = maxOpenFiles;
        options.maxQueuedBytes = maxQueuedBytes;
        return options;
    }

    test::TempDir temp;
    Failures failures;
};

TEST_F(LogWriterTest, ManyLinesWaitForOneBatchAndArriveExactlyAtDestruction)
{
    std::filesystem::create_directories(temp.File("net"));
    temp.Write("net/#b.log", "[earlier] kept\n");
    std::string expectedA;
    std::string expectedB = "[earlier] kept\n";
    {
        // One open file at a time: every batch closes and reopens, which must append, not replace.
        LogWriter writer(temp.Path(), failures.Handler(), Options(1h, 1));
        for (int i = 0; i < 500; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_EQ(writer.Append("net/#a.log", kTime + 999, "\x02<amy>\x02 line " + n), LogWriter::Handed::Queued);
            writer.Append("net/#b.log", kTime, "\x03" "04red " + n + "\r\nsecond");
            writer.Append("net/server.log", kTime, "s" + n);
            expectedA += "[2026-03-01 14:05:09] <amy> line " + n + "\n";
            expectedB += "[2026-03-01 14:05:09] red " + n + "\n[2026-03-01 14:05:09] second\n";
        }
        // Nothing is written line by line: the batch waits for the interval or the end.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(std::filesystem::exists(temp.File("net/#a.log")));
    }
    EXPECT_EQ(temp.Read("net/#a.log"), expectedA);
    EXPECT_EQ(temp.Read("net/#b.log"), expectedB);
    const std::string server = temp.Read("net/server.log");
    EXPECT_EQ(std::count(server.begin(), server.end(), '\n'), 500);
    EXPECT_TRUE(failures.Seen().empty());
}

TEST_F(LogWriterTest, LinesReachTheDiskWhileTheWriterRuns)
{
    LogWriter writer(temp.Path(), failures.Handler(), Options(20ms));
    writer.Append("net/#a.log", kTime, "hello");
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (temp.Read("net/#a.log").empty() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(temp.Read("net/#a.log"), "[2026-03-01 14:05:09] hello\n");
}

struct FailingDiskCase {
    const char* name;
    const char* reason;  // what the system says
};

const FailingDiskCase kFailingDiskCases[] = {
    {"FolderUnderARegularFile", "Not a directory"},
    {"DiskFull", "No space left on device"},
};

class LogWriterFailureTest : public LogWriterTest, public testing::WithParamInterface<FailingDiskCase> {};

TEST_P(LogWriterFailureTest, IsToldOnceAndStopsOnlyThatFile)
{
    // Tests run as root, where permission bits stop nothing: the failures are made by a folder
    // whose place is taken by a file, and by a log that leads to the always-full device.
    temp.Write("blocked", "a file, not a folder");
    std::filesystem::create_directories(temp.File("net"));
    std::filesystem::create_symlink("/dev/full", temp.File("net/#full.log"));
    const std::string failing = std::string(GetParam().name) == "DiskFull" ? "net/#full.log" : "blocked/#a.log";
    {
        LogWriter writer(temp.Path(), failures.Handler(), Options(10ms));
        for (int round = 0; round < 3; ++round) {
            writer.Append(failing, kTime, "lost");
            writer.Append("net/#fine.log", kTime, "kept");
            std::this_thread::sleep_for(30ms);  // lets several batches pass; correctness does not depend on it
        }
    }
    EXPECT_EQ(failures.Seen(), std::vector<std::string>{failing + ": " + GetParam().reason});
    EXPECT_EQ(temp.Read("net/#fine.log"),
              "[2026-03-01 14:05:09] kept\n[2026-03-01 14:05:09] kept\n[2026-03-01 14:05:09] kept\n");
}

INSTANTIATE_TEST_SUITE_P(Disks, LogWriterFailureTest, testing::ValuesIn(kFailingDiskCases),
                         [](const testing::TestParamInfo<FailingDiskCase>& info) { return std::string(info.param.name); });

TEST_F(LogWriterTest, AFullQueueDropsLinesAndSaysSoOnce)
{
    const std::string line(100, 'x');
    std::size_t queued = 0;
    std::vector<LogWriter::Handed> dropped;
    {
        // Room for five lines of this size; the writer waits an hour before writing.
        LogWriter writer(temp.Path(), failures.Handler(), Options(1h, 64, 5 * (line.size() + 10)));
        for (int i = 0; i < 8; ++i) {
            const LogWriter::Handed handed = writer.Append("n/#a.log", kTime, line);
            if (handed == LogWriter::Handed::Queued) ++queued;
            else dropped.push_back(handed);
        }
    }
    EXPECT_EQ(queued, 5u);
    EXPECT_EQ(dropped, (std::vector{LogWriter::Handed::FirstDropped, LogWriter::Handed::Dropped,
                                    LogWriter::Handed::Dropped}));
    EXPECT_EQ(temp.Read("n/#a.log").size(), 5 * (22 + line.size() + 1));
}

TEST_F(LogWriterTest, ALineLongerThanTheQueueIsWrittenWholeWhenNothingWaits)
{
    // A received line at its limit is longer than the queue of this writer: it still reaches the
    // file whole, and only a line behind it is dropped.
    const std::string longLine(4000, 'x');
    std::vector<LogWriter::Handed> handed;
    {
        LogWriter writer(temp.Path(), failures.Handler(), Options(1h, 64, 1000));
        handed.push_back(writer.Append("n/#a.log", kTime, longLine));
        handed.push_back(writer.Append("n/#a.log", kTime, "behind"));
    }
    EXPECT_EQ(handed, (std::vector{LogWriter::Handed::Queued, LogWriter::Handed::FirstDropped}));
    EXPECT_EQ(temp.Read("n/#a.log"), "[2026-03-01 14:05:09] " + longLine + "\n");
}

}  // namespace
}  // namespace parlix::logs
