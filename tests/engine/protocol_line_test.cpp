// The protocol line writer: a line break or NUL inside a composed line never reaches the wire.
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <string>

#include "engine/protocol_line.h"
#include "engine/xsocket.h"
#include "support/scripted_irc_server.h"

namespace parlix::engine {
namespace {

struct WireCase {
    const char* name;
    std::string composed;
    std::string wire;
};

class ToProtocolLineTest : public testing::TestWithParam<WireCase> {};

TEST_P(ToProtocolLineTest, CutsAtFirstBreakAndEndsInCrLf)
{
    EXPECT_EQ(ToProtocolLine(GetParam().composed), GetParam().wire);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ToProtocolLineTest,
    testing::Values(WireCase{"Plain", "PRIVMSG #a :hi there", "PRIVMSG #a :hi there\r\n"},
                    WireCase{"CarriageReturnInChannelName", "JOIN #a\rQUIT", "JOIN #a\r\n"},
                    WireCase{"LineFeedInText", "PRIVMSG #a :x\nQUIT :bye", "PRIVMSG #a :x\r\n"},
                    WireCase{"CrLfAlreadyAtEnd", "NICK amy\r\n", "NICK amy\r\n"},
                    WireCase{"NulCutsTheRest", std::string("PASS se\0cret", 12), "PASS se\r\n"},
                    WireCase{"BreakFirstLeavesEmptyLine", "\r\nQUIT", "\r\n"},
                    WireCase{"Utf8Kept", "PRIVMSG #a :\xc3\xa9t\xc3\xa9", "PRIVMSG #a :\xc3\xa9t\xc3\xa9\r\n"}),
    [](const auto& info) { return info.param.name; });

// On the wire: one composed line with an embedded CR LF arrives as one line, the rest dropped.
TEST(SendProtocolLineTest, InjectedCommandNeverReachesTheServer)
{
    test::ScriptedIrcServer server;
    XSOCKET socket;
    ASSERT_TRUE(socket.Create(AF_INET6));
    ASSERT_TRUE(socket.ConnectByName("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());

    EXPECT_TRUE(SendProtocolLine(socket, u"PART #a\r\nQUIT :owned"));
    EXPECT_FALSE(SendProtocolLine(socket, std::string_view("\rQUIT")));  // nothing left to send
    EXPECT_TRUE(SendProtocolLine(socket, std::string_view("PING :end")));
    server.WaitForLine("PING");
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"PART #a", "PING :end"}));
}

}  // namespace
}  // namespace parlix::engine
