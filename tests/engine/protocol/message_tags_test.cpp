// Message tags: split off received lines, looked up, unescaped; server-time values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/protocol/message_tags.h"
#include "engine/protocol/parse_line.h"
#include "engine/store/line_time.h"

namespace parlix::engine {
namespace {

// Follows message tags from the received line to their values. ParseLine takes them off before the
// prefix and keeps them in their escaped form; TagValue finds a key in that text and unescapes its
// value only then. The time tests convert server-time text to milliseconds since 1970 and back.
TEST(MessageTags, ParsedBeforeThePrefix)
{
    const Message m = ParseLine("@time=2011-10-19T16:40:51.620Z;msgid=x\\sy :amy!a@h PRIVMSG #c :hi");
    EXPECT_EQ(m.tags, "time=2011-10-19T16:40:51.620Z;msgid=x\\sy");
    EXPECT_EQ(m.prefix, u"amy!a@h");
    EXPECT_EQ(m.command, u"PRIVMSG");
    EXPECT_EQ(m.params, (std::vector<std::u16string>{u"#c", u"hi"}));
    EXPECT_EQ(TagValue(m.tags, "msgid"), "x y");

    Message reused = ParseLine("@a=1 PING :x");
    // This line has no tags, so the a=1 of the earlier parse must be cleared from the reused
    // message.
    ParseLine(":s 001 me :Welcome", reused);
    EXPECT_EQ(reused.tags, "");
    EXPECT_EQ(reused.numeric, 1);
}

TEST(MessageTags, SplitEdges)
{
    EXPECT_EQ(SplitTags("@a=1   :n X").rest, ":n X");
    EXPECT_EQ(SplitTags("@a").tags, "a");
    EXPECT_EQ(SplitTags("@a").rest, "");
    EXPECT_EQ(SplitTags(":n X").tags, "");
    // With "k=" in front of the values the tags exceed kMaxTagBytes. They are dropped, but the
    // command behind them is still parsed.
    const std::string huge = "@k=" + std::string(kMaxTagBytes, 'v') + " :n PRIVMSG #c :t";
    EXPECT_EQ(SplitTags(huge).tags, "");
    EXPECT_EQ(ParseLine(huge).command, u"PRIVMSG");
}

TEST(MessageTags, ValuesAndEscapes)
{
    struct Case {
        const char* tags;
        const char* key;
        std::optional<std::string> value;
    };
    // nullopt means the key is absent, while a key without a value gives an empty text. An unknown
    // escape such as \y loses just its backslash, and a lone backslash at the end disappears. Keys
    // are compared whole, so "a" does not match "ab".
    const Case cases[] = {
        {"a=1;b=2", "b", "2"},
        {"a=1;b=2", "c", std::nullopt},
        {"flag;a=1", "flag", ""},
        {"a=", "a", ""},
        {"+draft/reply=x", "+draft/reply", "x"},
        {"a=\\:\\s\\\\\\r\\n", "a", "; \\\r\n"},
        {"a=x\\y\\", "a", "xy"},
        {"ab=1;a=2", "a", "2"},
        {"", "a", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TagValue(c.tags, c.key), c.value) << c.tags << " " << c.key;
}

TEST(ServerTime, ParsesAndFormats)
{
    EXPECT_EQ(ParseServerTime("2011-10-19T16:40:51.620Z"), 1319042451620);
    EXPECT_EQ(ParseServerTime("2011-10-19T16:40:51Z"), 1319042451000);
    EXPECT_EQ(ParseServerTime("1970-01-01T00:00:00.5Z"), 500);
    // Digits beyond milliseconds are cut, not rounded: .999999 gives 999.
    EXPECT_EQ(ParseServerTime("2024-02-29T23:59:59.999999Z"), 1709251199999);
    // 2023 has no 29 February, and a time must end in Z with nothing after it, so an offset is
    // refused too.
    for (const char* bad : {"", "2011-10-19", "2011-10-19T16:40:51.620", "2011-13-19T16:40:51Z",
                            "2023-02-29T00:00:00Z", "2011-10-19T24:00:00Z", "2011-10-19T16:40:51+01:00",
                            "2011-10-19T16:40:51.62Zx"}) {
        EXPECT_EQ(ParseServerTime(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(FormatServerTime(1319042451620), "2011-10-19T16:40:51.620Z");
    EXPECT_EQ(FormatServerTime(5), "1970-01-01T00:00:00.005Z");
    EXPECT_EQ(ParseServerTime(FormatServerTime(1709251199999)), 1709251199999);
}

}  // namespace
}  // namespace parlix::engine
