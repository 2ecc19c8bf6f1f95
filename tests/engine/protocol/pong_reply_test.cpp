// The PONG for a PING: its last parameter comes back byte for byte, cut as the parser cuts it.
#include <gtest/gtest.h>

#include <string>

#include "engine/protocol/parse_line.h"
#include "engine/protocol/pong_reply.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {
namespace {

struct PongCase {
    const char* name;
    std::string ping;
    std::string pong;
};

void PrintTo(const PongCase& c, std::ostream* out)
{
    *out << c.name;
}

class PongReplyTest : public testing::TestWithParam<PongCase> {};

TEST_P(PongReplyTest, EchoesTheLastParameter)
{
    const PongCase& c = GetParam();
    EXPECT_EQ(PongReply(c.ping), c.pong);
    // Where the bytes are UTF-8, that is the parser's last parameter.
    if (IsValidUtf8(c.ping)) {
        EXPECT_EQ("PONG :" + ToUtf8(ParseLine(c.ping).Last()), c.pong);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pings, PongReplyTest,
    testing::Values(PongCase{"Trailing", "PING :irc.test 12345", "PONG :irc.test 12345"},
                    PongCase{"Middle", "PING irc.test", "PONG :irc.test"},
                    PongCase{"LastOfSeveral", ":srv PING a  b", "PONG :b"},
                    PongCase{"WithPrefixAndTabs", ":srv\tPING\t:x y", "PONG :x y"},
                    PongCase{"InvalidUtf8KeptByteForByte", "PING :\xff\xfe\x80 tok\xc3", "PONG :\xff\xfe\x80 tok\xc3"},
                    PongCase{"Utf8Kept", "PING :\xc3\xa9t\xc3\xa9", "PONG :\xc3\xa9t\xc3\xa9"},
                    PongCase{"EmptyTrailing", "PING :", "PONG :"},
                    PongCase{"NoParameter", "PING", "PONG :"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::engine
