// Log file names: whatever a server or the user calls a network or window, the file stays one
// plain name inside the logs folder, and names the server treats as one share a file.
#include <gtest/gtest.h>

#include <string>

#include "engine/model/irc_window.h"
#include "engine/session/server.h"
#include "logs/log_file_name.h"

namespace parlix::logs {
namespace {

struct NameCase {
    const char* name;
    std::u16string input;
    std::string safe;
};

const std::u16string kLong(200, u'x');

const NameCase kNameCases[] = {
    {"PlainChannelKept", u"#parlix", "#parlix"},
    {"SlashReplaced", u"#a/../b", "#a_.._b"},
    {"NulAndControlsReplaced", std::u16string(u"a\0b\x01\x7F" u"c\n", 7), "a_b__c_"},
    {"Dot", u".", "_"},
    {"DotDot", u"..", "__"},
    {"Empty", u"", "_"},
    {"DotsInsideKept", u"a..b", "a..b"},
    {"NonAsciiKept", u"#caf\u00E9", "#caf\xC3\xA9"},
    {"LoneSurrogateReplaced", u"#a\xD800", "#a\xEF\xBF\xBD"},
    {"LongNameCutWithHash", kLong, std::string(111, 'x') + "~"},
};

class SafeFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SafeFileNameTest, GivesOneNameInsideTheFolder)
{
    const std::string safe = SafeFileName(GetParam().input);
    if (GetParam().input.size() > kMaxNameBytes) {
        // The cut keeps the beginning and ends in eight hexadecimal digits.
        EXPECT_EQ(safe.size(), kMaxNameBytes);
        EXPECT_EQ(safe.substr(0, GetParam().safe.size()), GetParam().safe);
        EXPECT_NE(safe, SafeFileName(GetParam().input + u"y")) << "two long names must not share a file";
    } else {
        EXPECT_EQ(safe, GetParam().safe);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SafeFileNameTest, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(LogFileNames, MultiByteNamesAreCutAtACharacterBoundary)
{
    const std::string safe = SafeFileName(std::u16string(100, u'\u00E9'));
    EXPECT_LE(safe.size(), kMaxNameBytes);
    // Two-byte characters: the kept part is whole characters, then "~" and the hash.
    EXPECT_EQ(safe.find('~') % 2, 0u);
}

TEST(LogFileNames, WindowsNamedAlikeByTheServerShareAFile)
{
    engine::SERVER session;
    session.host = u"irc.example.net";
    const engine::CHANNEL upper(u"#Parlix[1]");
    const engine::CHANNEL lower(u"#parlix{1}");
    EXPECT_EQ(WindowLogFile(session, &upper), "irc.example.net/#parlix{1}.log");
    EXPECT_EQ(WindowLogFile(session, &lower), WindowLogFile(session, &upper));
    EXPECT_EQ(WindowLogFile(session, nullptr), "irc.example.net/server.log");
    session.displayName = u"My/Net";
    EXPECT_EQ(WindowLogFile(session, nullptr), "My_Net/server.log");
}

}  // namespace
}  // namespace parlix::logs
