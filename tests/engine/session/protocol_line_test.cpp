// The protocol line writer: a line break or NUL inside a composed line never reaches the wire.
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/xsocket.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "support/outgoing_link.h"
#include "support/scripted_irc_server.h"

namespace parlix::engine {
namespace {

// One table row: composed goes into ToProtocolLine and wire is the exact result expected, closing
// CR LF included. The name becomes part of the test's name, so it has to be unique and free of
// spaces.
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

// The NUL case passes its length, 7 + 1 + 4 = 12, because a plain literal would already end at the
// NUL and test nothing.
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

// On the wire, through a session's queue: a line break inside a composed line never starts a
// second command, and no line longer than a server takes is sent.
TEST(SendProtocolLineTest, OnlyWholeLinesAServerTakesReachIt)
{
    test::ScriptedIrcServer server;
    auto socket = std::make_shared<XSOCKET>();
    ASSERT_TRUE(socket->Create(AF_INET6));
    ASSERT_TRUE(socket->ConnectByName("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());
    SERVER session;
    // Tried before the link exists; the line is refused rather than kept for later, so it is
    // absent from the final list.
    EXPECT_EQ(SendProtocolLine(session, "NICK early"), SendResult::NotConnected);
    test::OutgoingLink link(session, socket);

    // Leaves two bytes for CR LF, so this line just fits and one more x is TooLong.
    const std::string longest(kMaxProtocolLineBytes - 2, 'x');
    EXPECT_EQ(SendProtocolLine(session, u"PART #a\r\nQUIT :owned"), SendResult::Queued);
    // Nothing precedes the break, so this reports Empty instead of sending a bare CR LF.
    EXPECT_EQ(SendProtocolLine(session, "\rQUIT"), SendResult::Empty);
    EXPECT_EQ(SendProtocolLine(session, "NICK " + std::string(10000, 'n')), SendResult::TooLong);
    EXPECT_EQ(SendProtocolLine(session, longest), SendResult::Queued);
    EXPECT_EQ(SendProtocolLine(session, longest + "x"), SendResult::TooLong);
    EXPECT_EQ(SendProtocolLine(session, "PING :end"), SendResult::Queued);
    // PING was queued last, so its arrival means the earlier lines are in and Lines() can be
    // compared whole.
    server.WaitForLine("PING");
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"PART #a", longest, "PING :end"}));
}

}  // namespace
}  // namespace parlix::engine
