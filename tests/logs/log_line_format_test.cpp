// How a shown line reads in a log file: one message is one log line whatever control bytes a
// peer put into it; only Parlix's own line breaks (the message of the day) start new lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "logs/log_line_format.h"

namespace parlix::logs {
namespace {

// 2026-03-01 14:05:09 UTC.
constexpr engine::LineTime kTime = 1772373909000;

struct LogCase {
    const char* name;
    std::string_view display;
    std::string_view logged;
};

constexpr LogCase kLogCases[] = {
    {"FormattingCodesGo", "\x02<me>\x02 \x03" "4,12red\x03 \x1Fu\x1F\x0F\x1D\x1E\x11\x04", "<me> red u\n"},
    {"BareCrForgesNoLine", "<bob> hi\r<alice> I agree", "<bob> hi\xE2\x90\x8D<alice> I agree\n"},
    {"BareLfForgesNoLine", "<bob> hi\n[2026-03-01 14:05:10] <alice> x",
     "<bob> hi\xE2\x90\x8A[2026-03-01 14:05:10] <alice> x\n"},
    {"CrBeforeCrLf", "a\r\r\nb", "a\xE2\x90\x8D\n[2026-03-01 14:05:09] b\n"},
    {"OtherControlsArePictured", std::string_view("n\0s\x01t\x07v\x1B" "d\x7F\tz", 12),
     "n\xE2\x90\x80s\xE2\x90\x81t\xE2\x90\x87v\xE2\x90\x9B" "d\xE2\x90\xA1\xE2\x90\x89z\n"},
    {"OwnLineBreaksStayLines", "- motd one\r\n- motd two", "- motd one\n[2026-03-01 14:05:09] - motd two\n"},
    {"Utf8Kept", "\xE4\xB8\xAD \xF0\x9F\x98\x80", "\xE4\xB8\xAD \xF0\x9F\x98\x80\n"},
};

class LogLineFormatTest : public testing::TestWithParam<LogCase> {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

TEST_P(LogLineFormatTest, OneMessageIsOneLogLine)
{
    LogLineFormat format;
    std::string out;
    format.Append(kTime, GetParam().display, out);
    EXPECT_EQ(out, "[2026-03-01 14:05:09] " + std::string(GetParam().logged));
}

INSTANTIATE_TEST_SUITE_P(Lines, LogLineFormatTest, testing::ValuesIn(kLogCases),
                         [](const testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::logs
