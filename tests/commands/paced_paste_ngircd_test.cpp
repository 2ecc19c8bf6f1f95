// A long paste through a paced connection to a real ngircd reaches another client whole and in
// order, and the server keeps the connection.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_processor.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/protocol_line.h"
#include "support/ngircd_page.h"
#include "support/ngircd_server.h"
#include "support/raw_irc_client.h"

namespace parlix::commands {
namespace {

TEST(PacedPasteNgircd, FiftyPastedLinesArriveWholeAndInOrder)
{
    test::NgircdServer ircd;
    ASSERT_TRUE(ircd.Running()) << ircd.Log();
    test::NgircdPage amy(ircd.Port(), nullptr, u"amy");
    // The test server runs without penalties, so it reads lines as fast as they come; a server
    // with ngircd's default penalties holds a flooding client's commands back instead (a probe
    // saw 50 lines at once take about 20 s to get through) without closing the link. The default
    // pace (5 lines, then one every 2 s) stays below that; this shortest allowed interval keeps
    // the 45 paced lines at about 5 s while still going through the paced path.
    amy.page.SetSendPace({.burst = 5, .interval = std::chrono::milliseconds(100)});
    ASSERT_TRUE(amy.Register());
    engine::SendProtocolLine(*amy.session, std::string_view("JOIN #paste"));
    ASSERT_TRUE(amy.dispatcher.DrainUntil([&] { return amy.session->FindChannel(u"#paste") != nullptr; }));

    test::RawIrcClient bob(ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    bob.Send("JOIN #paste");
    ASSERT_FALSE(bob.WaitFor(" 366 bob #paste ").empty());

    // A paste reaches the command processor as one text with line feeds, as the input box sends it.
    constexpr int kLines = 50;
    const std::string filler(300, 'p');
    std::u16string paste;
    for (int i = 0; i < kLines; ++i) {
        paste += engine::ToUtf16("line " + std::to_string(i) + " " + filler);
        if (i + 1 < kLines) paste += u'\n';
    }
    RunCommand(amy.page, paste, amy.session->FindChannel(u"#paste"));

    const auto drain = [&] { amy.dispatcher.DrainUntil([] { return false; }, 10); };
    for (int i = 0; i < kLines; ++i) {
        const std::string line = bob.WaitFor("PRIVMSG #paste :", drain);
        ASSERT_TRUE(line.ends_with("PRIVMSG #paste :line " + std::to_string(i) + " " + filler)) << i << ": " << line;
    }
    amy.dispatcher.Drain();
    EXPECT_TRUE(amy.session->IsConnected());
    EXPECT_EQ(amy.session->registration, 2);
    amy.page.CloseSession();
}

}  // namespace
}  // namespace parlix::commands
