// CTCP reply texts, the product address setting, and which senders may be answered.
#include "engine/protocol/ctcp_reply.h"

#include <gtest/gtest.h>

#include "settings/settings_store.h"

namespace parlix::engine {
namespace {

TEST(CtcpReply, TimeIsZeroPaddedDayMonthYearThenClock)
{
    std::tm t{};
    t.tm_mday = 4, t.tm_mon = 0, t.tm_year = 2025 - 1900, t.tm_hour = 7, t.tm_min = 5, t.tm_sec = 9;
    EXPECT_EQ(CtcpTimeReply(u"amy", t), "NOTICE amy :\x01TIME 04.01.2025,07:05:09\x01");
}

TEST(CtcpReply, VersionNamesTheConfiguredAddressOrTheDefault)
{
    EXPECT_EQ(CtcpVersionReply(u"\u00e9", u"https://x.example"),
              "NOTICE \xc3\xa9 :\x01VERSION Parlix 8 WinUI3 - https://x.example\x01");

    settings::WriteRootText(kProductAddressKey, u"https://mirror.example/parlix");
    EXPECT_EQ(ProductAddress(), u"https://mirror.example/parlix");
    settings::WriteRootText(kProductAddressKey, u"");
    EXPECT_EQ(ProductAddress(), kDefaultProductAddress);
}

struct TargetCase {
    const char* name;
    std::u16string nick;
    bool safe;
};

class ReplyTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(ReplyTargetTest, OnlyOnePlainWordIsAnswered)
{
    EXPECT_EQ(IsSafeReplyTarget(GetParam().nick), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Nicks, ReplyTargetTest,
    testing::Values(TargetCase{"PlainNick", u"amy", true}, TargetCase{"SpecialCharacters", u"[a]`b^|c{}-_\\", true},
                    TargetCase{"NonAscii", u"\u00e9l\u00e8ve", true}, TargetCase{"Empty", u"", false},
                    TargetCase{"Blank", u"a b", false}, TargetCase{"LeadingColon", u":a", false},
                    TargetCase{"Comma", u"a,b", false}, TargetCase{"CarriageReturn", u"a\rQUIT", false},
                    TargetCase{"Delete", u"a\x7f", false}),
    [](const testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

}  // namespace
}  // namespace parlix::engine
