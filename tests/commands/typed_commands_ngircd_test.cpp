// Typed commands against a real ngircd: a topic and an away message with blanks reach the server
// whole, as another client sees them.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_processor.h"
#include "engine/session/protocol_line.h"
#include "support/ngircd_page.h"
#include "support/ngircd_server.h"
#include "support/raw_irc_client.h"

namespace parlix::commands {
namespace {

TEST(TypedCommandsNgircd, TopicAndAwayWithBlanksReachTheServerWhole)
{
    test::NgircdServer ircd;
    ASSERT_TRUE(ircd.Running()) << ircd.Log();
    test::NgircdPage amy(ircd.Port(), nullptr, u"amy");
    ASSERT_TRUE(amy.Register());
    engine::SendProtocolLine(*amy.session, std::string_view("JOIN #test"));
    ASSERT_TRUE(amy.dispatcher.DrainUntil([&] { return amy.session->FindChannel(u"#test") != nullptr; }));

    test::RawIrcClient bob(ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    bob.Send("JOIN #test");
    ASSERT_FALSE(bob.WaitFor(" 366 bob #test ").empty());
    const auto drain = [&] { amy.dispatcher.DrainUntil([] { return false; }, 10); };

    // Typed in the channel window: the channel is the default, the text keeps its blanks.
    RunCommand(amy.page, u"/topic some text with blanks", amy.session->FindChannel(u"#test"));
    EXPECT_TRUE(bob.WaitFor("TOPIC #test :", drain).ends_with("TOPIC #test :some text with blanks"));
    // Named from the server window.
    RunCommand(amy.page, u"/topic #test another topic here");
    EXPECT_TRUE(bob.WaitFor("TOPIC #test :", drain).ends_with("TOPIC #test :another topic here"));

    // The server handles amy's lines in order: once bob has her message, it has her AWAY too,
    // so his question cannot overtake it.
    const auto synced = [&](const std::u16string& word) {
        RunCommand(amy.page, u"/msg bob " + word);
        return bob.WaitFor(" PRIVMSG bob :" + std::string(word.begin(), word.end()), drain);
    };
    RunCommand(amy.page, u"/away back in ten minutes");
    ASSERT_FALSE(synced(u"one").empty());
    bob.Send("WHOIS amy");
    EXPECT_TRUE(bob.WaitFor(" 301 bob amy ", drain).ends_with(" 301 bob amy :back in ten minutes"));
    RunCommand(amy.page, u"/back");
    ASSERT_FALSE(synced(u"two").empty());
    // Back again: WHO shows her here ("H"), no longer gone ("G").
    bob.Send("WHO amy");
    const std::string who = bob.WaitFor(" 352 bob ", drain);
    EXPECT_NE(who.find(" amy H"), std::string::npos) << who;
    amy.dispatcher.Drain();
    EXPECT_EQ(amy.session->FindChannel(u"#test")->topic, u"another topic here");
    amy.page.CloseSession();
}

}  // namespace
}  // namespace parlix::commands
