// What a real network tells about channel members: WHOX after our join (hosts, accounts, away
// states, the bot mode), account-notify as someone logs in, and the bot tag on a message.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_processor.h"
#include "network_page.h"
#include "settings/ui_messages.h"
#include "support/raw_irc_client.h"

namespace parlix::engine {
namespace {

class NetworkMembersTest : public test::NetworkPageTest {
protected:
    // A second user on the network, registered and in #parlix.
    static void Join(test::RawIrcClient& client, const std::string& nick)
    {
        client.Send("NICK " + nick);
        client.Send("USER " + nick + " 0 * :" + nick);
        ASSERT_FALSE(client.WaitFor(" 001 " + nick + " ").empty());
        client.Send("JOIN #parlix");
        ASSERT_FALSE(client.WaitFor(" 366 " + nick + " #parlix ").empty());
    }
    NICK* Member(const std::u16string& nick) const
    {
        const auto channel = session->FindChannel(u"#parlix");
        return channel ? channel->nicks.Find(nick) : nullptr;
    }
};

TEST_F(NetworkMembersTest, WhoxFillsMembersAndAccountsFollow)
{
    test::InspircdServices::Options options;
    options.accounts = {{"carol", "carol-secret-1", "", ""}, {"dave", "dave-secret-2", "", ""}};
    test::InspircdServices network(options);
    ASSERT_NO_FATAL_FAILURE(Prepare(network, false));

    test::RawIrcClient bob(network.Port());
    ASSERT_NO_FATAL_FAILURE(Join(bob, "bob"));
    bob.Send("MODE bob +B");
    bob.Send("AWAY :lunch");
    ASSERT_FALSE(bob.WaitFor(" 306 bob ").empty());
    test::RawIrcClient carol(network.Port());
    ASSERT_NO_FATAL_FAILURE(Join(carol, "carol"));
    carol.Send("PRIVMSG NickServ :IDENTIFY carol carol-secret-1");
    ASSERT_FALSE(carol.WaitFor(" 900 carol ").empty());
    test::RawIrcClient dave(network.Port());
    ASSERT_NO_FATAL_FAILURE(Join(dave, "dave"));

    ASSERT_TRUE(Register());
    ASSERT_TRUE(session->support.Whox());
    commands::ExecuteLine(session, u"/join #parlix");
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        const NICK* member = Member(u"carol");
        return member && !member->account.empty();
    })) << network.Log();
    const NICK* b = Member(u"bob");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->away);
    EXPECT_EQ(b->host, u"127.0.0.1");
    EXPECT_TRUE(b->account.empty());
    EXPECT_EQ(session->support.BotMode(), u'B');
    EXPECT_TRUE(b->bot);
    EXPECT_EQ(Member(u"carol")->account, u"carol");
    EXPECT_FALSE(Member(u"carol")->away);
    // The query stayed out of view.
    for (const std::string& line : test::StoredTexts(session->lines)) EXPECT_EQ(line.find(" 354 "), std::string::npos) << line;

    EXPECT_TRUE(Member(u"dave")->account.empty());

    // account-notify: dave logs in while we are there.
    dave.Send("PRIVMSG NickServ :IDENTIFY dave dave-secret-2");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return Member(u"dave")->account == u"dave"; }));

    // bob's messages carry the bot tag, and are shown with the marker.
    bob.Send("PRIVMSG #parlix :beep boop");
    const auto channel = session->FindChannel(u"#parlix");
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        for (const std::string& line : test::StoredTexts(channel->lines)) {
            if (line.find("beep boop") != std::string::npos) return true;
        }
        return false;
    }));
    bool marked = false;
    for (const std::string& line : test::StoredTexts(channel->lines)) {
        marked |= line == "<\x02" "bob\x02> \x03" "14[bot]\x03 beep boop";
    }
    EXPECT_TRUE(marked) << testing::PrintToString(test::StoredTexts(channel->lines));
}

// setname and invite-notify: a member's new full name, and an invitation to our channel, in words.
TEST_F(NetworkMembersTest, FullNamesAndInvitationsAreTold)
{
    test::InspircdServices network;
    ASSERT_NO_FATAL_FAILURE(Prepare(network, false));
    ASSERT_TRUE(Register());
    ASSERT_TRUE(session->HasCapability("setname"));
    ASSERT_TRUE(session->HasCapability("invite-notify"));
    commands::ExecuteLine(session, u"/join #parlix");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->FindChannel(u"#parlix") != nullptr; }));
    const auto channel = session->FindChannel(u"#parlix");
    test::RawIrcClient bob(network.Port());
    ASSERT_NO_FATAL_FAILURE(Join(bob, "bob"));
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return Member(u"bob") != nullptr; }));

    bob.Send("CAP REQ :setname");
    bob.Send("SETNAME :Robert Smith");
    const auto shows = [&](settings::UiMessage message, std::initializer_list<std::u16string_view> values) {
        const std::string text = ToUtf8(settings::FormatUiMessage(message, values));
        return dispatcher.DrainUntil([&] {
            for (const std::string& line : test::StoredTexts(channel->lines)) {
                if (line.find(text) != std::string::npos) return true;
            }
            return false;
        });
    };
    EXPECT_TRUE(shows(settings::UiMessage::FullNameChanged, {u"\x02" u"bob\x02", u"Robert Smith"}))
        << testing::PrintToString(test::StoredTexts(channel->lines));
    // An invitation for someone else to a channel we are in (the server lets operators invite).
    commands::ExecuteLine(session, u"/mode #parlix +o bob");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return Member(u"bob")->op; }));
    test::RawIrcClient carol(network.Port());
    carol.Send("NICK carol");
    carol.Send("USER carol 0 * :Carol");
    ASSERT_FALSE(carol.WaitFor(" 001 carol ").empty());
    bob.Send("INVITE carol #parlix");
    EXPECT_TRUE(shows(settings::UiMessage::InviteSeen, {u"\x02" u"bob\x02", u"\x02" u"carol\x02", u"#parlix"}))
        << testing::PrintToString(test::StoredTexts(channel->lines));
}

}  // namespace
}  // namespace parlix::engine
