// Times and marks of stored lines read back as stored, whatever their steps: equal, small,
// the longest a stamp byte holds and beyond, backwards, at checkpoints, at the ends of the range;
// across blocks, packed ones among them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/line_store.h"

namespace parlix::engine {
namespace {

struct TimesCase {
    const char* name;
    // Seconds of line i, given those of the line before.
    std::function<std::uint32_t(std::size_t i, std::uint32_t before)> next;
};

const TimesCase kTimesCases[] = {
    {"AllInOneSecond", [](std::size_t, std::uint32_t before) { return before; }},
    {"AFloodOfSmallSteps", [](std::size_t i, std::uint32_t before) { return before + (i % 3 == 0 ? 1 : 0); }},
    {"TheLongestStepAStampHolds", [](std::size_t, std::uint32_t before) { return before + 126; }},
    {"OneSecondBeyondIt", [](std::size_t, std::uint32_t before) { return before + 127; }},
    {"AQuietChannel", [](std::size_t i, std::uint32_t before) { return before + 600 + static_cast<std::uint32_t>(i % 50); }},
    {"AClockSetBack", [](std::size_t, std::uint32_t before) { return before - 1; }},
    {"HistoryBetweenNewLines",
     [](std::size_t i, std::uint32_t before) { return i % 2 == 0 ? 1'000'000u + static_cast<std::uint32_t>(i) : before + 1; }},
    {"JumpsAtEveryCheckpoint",
     [](std::size_t i, std::uint32_t before) { return i % BlockIndex::kCheckpointLines == 0 ? before + 100'000 : before; }},
    {"JumpsRightAfterEveryCheckpoint",
     [](std::size_t i, std::uint32_t before) { return i % BlockIndex::kCheckpointLines == 1 ? before - 5'000 : before + 2; }},
    {"TheEndsOfTheRange", [](std::size_t i, std::uint32_t) { return i % 3 == 0 ? 0u : UINT32_MAX - static_cast<std::uint32_t>(i % 2); }},
};

class StoredTimesTest : public ::testing::TestWithParam<TimesCase> {};

TEST_P(StoredTimesTest, ReadBackAsStored)
{
    LineStore store;
    std::vector<std::uint32_t> seconds;
    std::uint32_t before = 3'000'000'000u;
    // Enough lines for several packed blocks, with a long line alone in its block now and then.
    for (std::size_t i = 0; i < 12000; ++i) {
        before = GetParam().next(i, before);
        seconds.push_back(before);
        const std::string text = i % 2500 == 7 ? std::string(9000, 'L') : "<nick> line " + std::to_string(i);
        store.AppendUtf8(text, LineTime{before} * 1000, i % 5 == 0 || i % 7 == 0);
    }
    store.FinishPacking();
    ASSERT_EQ(store.Size(), seconds.size());
    // Backwards and jumping, so no line's time comes from the one read before it.
    for (std::size_t k = 0; k < seconds.size(); ++k) {
        const std::size_t i = (seconds.size() - 1 - k) * 7919 % seconds.size();
        ASSERT_EQ(store.Time(i), LineTime{seconds[i]} * 1000) << "line " << i;
        ASSERT_EQ(store.Marked(i), i % 5 == 0 || i % 7 == 0) << "line " << i;
        ASSERT_EQ(store.TextUtf8(i), i % 2500 == 7 ? std::string(9000, 'L') : "<nick> line " + std::to_string(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Store, StoredTimesTest, ::testing::ValuesIn(kTimesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoredTimesTest, ALineNotStoredIsOutOfRange)
{
    LineStore store;
    store.AppendUtf8("only");
    EXPECT_THROW(store.Utf8(1), std::out_of_range);
    EXPECT_THROW(store.Time(1), std::out_of_range);
    EXPECT_THROW(store.Marked(1), std::out_of_range);
}

}  // namespace
}  // namespace parlix::engine
