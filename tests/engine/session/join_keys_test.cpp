// The channel keys remembered from the JOIN lines the user sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/join_keys.h"

namespace parlix::engine {
namespace {

// Feeds the lines a user sent to a fresh JoinKeys, in order, and asks for the key of one channel.
// Keys pair with channels by position, so "JOIN #a,#b k1" leaves #b without one. An empty key
// means none is remembered, whether it was never given, was dropped by a later JOIN or was cleared
// by "JOIN 0".
struct Case {
    const char* name;
    std::vector<std::string> sent;
    std::u16string channel;
    std::u16string key;
};

class JoinKeysTest : public testing::TestWithParam<Case> {};

TEST_P(JoinKeysTest, KeyForTheChannel)
{
    JoinKeys keys;
    for (const std::string& line : GetParam().sent) keys.Note(line);
    // KeyFor takes the name comparison from its caller. The four-iterator std::equal also compares
    // lengths, so "#a" does not match "#ab".
    const auto sameIgnoringCase = [](std::u16string_view a, std::u16string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char16_t x, char16_t y) { return std::towlower(x) == std::towlower(y); });
    };
    EXPECT_EQ(keys.KeyFor(GetParam().channel, sameIgnoringCase), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JoinKeysTest,
    testing::Values(Case{"KeysPairWithChannelsInOrder", {"JOIN #a,#b k1,k2"}, u"#b", u"k2"},
                    Case{"ChannelBeyondTheKeysHasNone", {"JOIN #a,#b k1"}, u"#b", u""},
                    Case{"LowerCaseCommandAndTrailingKey", {"join #a :k1"}, u"#a", u"k1"},
                    Case{"ServerCaseRulesFindTheName", {"JOIN #Chan key"}, u"#chan", u"key"},
                    Case{"JoiningAgainWithoutKeyForgetsIt", {"JOIN #a k1", "JOIN #a"}, u"#a", u""},
                    Case{"JoinZeroForgetsAll", {"JOIN #a k1", "JOIN 0"}, u"#a", u""},
                    Case{"OtherCommandsAreIgnored", {"PRIVMSG #a k1", "JOINED #a k2"}, u"#a", u""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::engine
