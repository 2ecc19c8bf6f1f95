// The irc:// and ircs:// link reader: accepted forms, defaults and refused links.
#include "app/lib/irc_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace parlix::app {
namespace {

// Each row pairs a link with the IrcUrl it must give, or with nullopt when the link must be
// refused, and the parameterized test runs the reader once per row. Url builds the expected
// values, and the last test feeds the same kind of value to JoinCommandFor, the step that turns a
// parsed link into a chat command.
struct UrlCase {
    const char* name;
    const char* text;
    std::optional<IrcUrl> expected;
};

IrcUrl Url(std::string host, int port, bool tls, std::vector<std::string> channels = {})
{
    return IrcUrl{std::move(host), port, tls, std::move(channels)};
}

class IrcUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(IrcUrlTest, Parses)
{
    const UrlCase& c = GetParam();
    const std::optional<IrcUrl> got = ParseIrcUrl(c.text);
    // Stops the test on a mismatch, so below this line the expected value exists whenever a parsed
    // one does.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->host, c.expected->host);
        EXPECT_EQ(got->port, c.expected->port);
        EXPECT_EQ(got->tls, c.expected->tls);
        EXPECT_EQ(got->channels, c.expected->channels);
    }
}

// The row names become part of the test names, so they must be unique and hold only letters and
// digits. Escapes are decoded and the result is still checked: "%23a,b" gives "#a" and "#b", the
// bare name gaining its "#", but "%23a%2C0" is refused, because the decoded comma would add a
// second entry to the single join line. A decoded blank or carriage return would alter that line
// as well. Ports 0 and 65536 lie just outside the accepted range.
INSTANTIATE_TEST_SUITE_P(
    Links, IrcUrlTest,
    ::testing::Values(
        UrlCase{"PlainHostTakesPort6667", "irc://irc.example.net", Url("irc.example.net", 6667, false)},
        UrlCase{"TlsHostTakesPort6697", "ircs://irc.example.net/", Url("irc.example.net", 6697, true)},
        UrlCase{"SchemeIgnoresCase", "IRC://h", Url("h", 6667, false)},
        UrlCase{"ExplicitPort", "ircs://h:7000", Url("h", 7000, true)},
        UrlCase{"OneChannel", "irc://h/#chat", Url("h", 6667, false, {"#chat"})},
        UrlCase{"TwoChannels", "irc://h:6668/#a,#b", Url("h", 6668, false, {"#a", "#b"})},
        UrlCase{"EscapedHashAndBareName", "irc://h/%23a,b", Url("h", 6667, false, {"#a", "#b"})},
        UrlCase{"OtherChannelPrefixKept", "irc://h/&local", Url("h", 6667, false, {"&local"})},
        UrlCase{"HashWithoutSlash", "irc://h#a", Url("h", 6667, false, {"#a"})},
        UrlCase{"LinkFlagsIgnored", "irc://h/#a,needkey", Url("h", 6667, false, {"#a"})},
        UrlCase{"UserInfoAndQueryIgnored", "irc://me@h/#a?key=x", Url("h", 6667, false, {"#a"})},
        UrlCase{"Ipv6Literal", "irc://[::1]:6667/#a", Url("::1", 6667, false, {"#a"})},
        UrlCase{"Utf8ChannelName", "irc://h/%23caf%C3%A9", Url("h", 6667, false, {"#caf\xC3\xA9"})},
        UrlCase{"OtherScheme", "http://h/#a", std::nullopt},
        UrlCase{"NoHost", "irc://", std::nullopt},
        UrlCase{"PortOnly", "irc://:6667", std::nullopt},
        UrlCase{"PortZero", "irc://h:0", std::nullopt},
        UrlCase{"PortTooLarge", "irc://h:65536", std::nullopt},
        UrlCase{"PortNotNumber", "irc://h:66x7", std::nullopt},
        UrlCase{"UnclosedIpv6", "irc://[::1/#a", std::nullopt},
        UrlCase{"BrokenEscape", "irc://h/%2", std::nullopt},
        UrlCase{"CarriageReturnInChannel", "irc://h/%23a%0D/quit", std::nullopt},
        UrlCase{"BlankInChannel", "irc://h/%23a%20key", std::nullopt},
        UrlCase{"EscapedCommaInChannel", "irc://h/%23a%2C0", std::nullopt},
        UrlCase{"ControlInHost", "irc://h%0A/#a", std::nullopt},
        UrlCase{"BareHashOnly", "irc://h/#", std::nullopt}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

TEST(JoinCommandFor, JoinsAllChannelsInOneLine)
{
    EXPECT_EQ(JoinCommandFor(Url("h", 6667, false, {"#a", "#b"})), "/join #a,#b");
    // Without channels the command is empty, not a bare "/join ".
    EXPECT_EQ(JoinCommandFor(Url("h", 6667, false)), "");
}

}  // namespace
}  // namespace parlix::app
