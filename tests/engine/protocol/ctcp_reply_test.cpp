// CTCP reply texts, the product address setting, and which senders may be answered.
#include "engine/protocol/ctcp_reply.h"

#include <gtest/gtest.h>

#include <regex>

#include "settings/settings_store.h"

namespace parlix::engine {
namespace {

// Compares CTCP replies byte for byte: one NOTICE to the asking nick, with the reply body between
// two \x01 marks and no line end, so CR LF is left to whoever sends it. Values that come from
// outside, such as the ping argument and the nickname, are tried with bytes that could end the
// line or the mark early. IsSafeReplyTarget is the separate check that says whether a nickname may
// be put into such a NOTICE.
TEST(CtcpReply, TimeIsZeroPaddedDayMonthYearThenClock)
{
    std::tm t{};
    // tm_mon counts from 0 and tm_year from 1900, so 4, 0 and 125 must read 04.01.2025.
    t.tm_mday = 4, t.tm_mon = 0, t.tm_year = 2025 - 1900, t.tm_hour = 7, t.tm_min = 5, t.tm_sec = 9;
    EXPECT_EQ(CtcpTimeReply(u"amy", t), "NOTICE amy :\x01TIME 04.01.2025,07:05:09\x01");
}

TEST(CtcpReply, VersionNamesTheConfiguredAddressOrTheDefault)
{
    // The Qt the program was built with (its major version alone in a build of the core
    // without Qt), on this platform.
    const std::string reply = CtcpVersionReply(u"\u00e9", u"https://x.example");
    // regex_match covers the whole reply, so only the dotted numbers after "Qt 6" are left open.
    // The nick goes in as UTF-16 and must come out as the UTF-8 bytes c3 a9.
    EXPECT_TRUE(std::regex_match(
        reply, std::regex("NOTICE \xc3\xa9 :\x01VERSION Parlix 8 \\(Qt 6(\\.[0-9]+)*, Linux\\) - https://x\\.example\x01")))
        << reply;

    // ProductAddress follows the stored setting at once, without a reload; the second write brings
    // the default back.
    settings::WriteRootText(kProductAddressKey, u"https://mirror.example/parlix");
    EXPECT_EQ(ProductAddress(), u"https://mirror.example/parlix");
    settings::WriteRootText(kProductAddressKey, u"");
    EXPECT_EQ(ProductAddress(), kDefaultProductAddress);
}

TEST(CtcpReply, PingEchoesItsArgumentBoundedAndWithinOneLine)
{
    struct Case {
        const char* name;
        std::string argument;
        std::string reply;
    };
    const std::string longAscii(500, 'x');
    // 399 bytes of "x" then a two-byte character that the 400-byte bound would split.
    const std::string splitCharacter = std::string(399, 'x') + "\xc3\xa9" + "tail";
    // The NUL case passes its length of 3, because a string built from the bare literal would stop
    // at the NUL and leave nothing to cut.
    for (const Case& c : std::initializer_list<Case>{
             {"bytes as received", "1 \xff 2", "NOTICE amy :\x01PING 1 \xff 2\x01"},
             {"empty", "", "NOTICE amy :\x01PING\x01"},
             {"ends at the closing mark", "42\x01 junk", "NOTICE amy :\x01PING 42\x01"},
             {"ends at a line break", "4\r\nQUIT", "NOTICE amy :\x01PING 4\x01"},
             {"ends at a NUL", std::string("4\0x", 3), "NOTICE amy :\x01PING 4\x01"},
             {"long argument cut", longAscii, "NOTICE amy :\x01PING " + std::string(400, 'x') + "\x01"},
             {"cut between characters", splitCharacter, "NOTICE amy :\x01PING " + std::string(399, 'x') + "\x01"},
         }) {
        EXPECT_EQ(CtcpPingReply(u"amy", c.argument), c.reply) << c.name;
    }
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the C of CLIENTINFO is one.
    EXPECT_EQ(CtcpClientInfoReply(u"amy"), "NOTICE amy :\x01" "CLIENTINFO ACTION CLIENTINFO DCC PING TIME VERSION\x01");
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

// A blank would end the target parameter, a comma would make a list of targets and a CR could end
// the line, so these nicknames are refused.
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
