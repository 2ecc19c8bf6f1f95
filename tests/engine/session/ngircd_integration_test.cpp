// Our session against a real ngircd with a second, raw client: registration, joining, messages,
// nick changes, modes, topic, kick and part, followed by the window model.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/net/xsocket.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/raw_irc_client.h"
#include "support/recording_chat_view.h"

namespace parlix::engine {
namespace {


class NgircdIntegrationTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ircd.Running()) << ircd.Log();
        session->host = u"127.0.0.1";
        session->port = ircd.Port();
        page = std::make_unique<ChatPageModel>(dispatcher);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amyident", u"Amy Pond"}; });
    }

    bool DrainUntil(const std::function<bool()>& done) { return dispatcher.DrainUntil(done); }
    void Send(const std::string& line) { SendProtocolLine(*session, std::string_view(line)); }

    std::shared_ptr<CHANNEL> Channel() const { return session->FindChannel(u"#parlix"); }
    const NICK* Member(const std::u16string& nick) const
    {
        const auto channel = Channel();
        if (!channel) return nullptr;
        for (const auto& member : channel->nicks) {
            if (member->nick == nick) return member.get();
        }
        return nullptr;
    }
    bool ChannelShows(const std::string& text) const
    {
        const auto channel = Channel();
        if (!channel) return false;
        for (std::size_t i = 0; i < channel->lines.Size(); ++i) {
            if (channel->lines.TextUtf8(i).find(text) != std::string_view::npos) return true;
        }
        return false;
    }

    // Connects us into #parlix, where we are operator, then brings bob in.
    void MeetBob(test::RawIrcClient& bob)
    {
        page->Connect();
        ASSERT_TRUE(DrainUntil([&] { return session->registration == 2; }));
        // Asked for as the command processor notes a join the user typed, so its window is shown.
        session->requestedJoins.Note("JOIN #parlix");
        Send("JOIN #parlix");
        ASSERT_TRUE(DrainUntil([&] { return Member(u"amy") && Member(u"amy")->op; }));
        bob.Send("NICK bob");
        bob.Send("USER bob 0 * :Bob");
        ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
        bob.Send("JOIN #parlix");
        ASSERT_TRUE(DrainUntil([&] { return Member(u"bob") != nullptr; }));
    }

    test::NgircdServer ircd;
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::unique_ptr<ChatPageModel> page;
};

TEST_F(NgircdIntegrationTest, ModelFollowsAConversation)
{
    test::RawIrcClient bob(ircd.Port());
    ASSERT_NO_FATAL_FAILURE(MeetBob(bob));
    EXPECT_EQ(session->Identity().nick, u"amy");
    EXPECT_EQ(page->SelectedTabIndex(), 1);

    bob.Send("PRIVMSG #parlix :hello  there");
    ASSERT_TRUE(DrainUntil([&] { return ChannelShows("<\x02" "bob\x02> hello  there"); }));
    EXPECT_NE(std::find(view.shown.begin(), view.shown.end(), "<\x02" "bob\x02> hello  there"), view.shown.end());

    Send("PRIVMSG #parlix :hi bob");
    EXPECT_NE(bob.WaitFor("PRIVMSG #parlix :hi bob").find(":amy!"), std::string::npos);

    bob.Send("NICK robert");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"robert") != nullptr; }));
    EXPECT_EQ(Member(u"bob"), nullptr);

    Send("MODE #parlix +v robert");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"robert") && Member(u"robert")->voice; }));

    Send("TOPIC #parlix :a new topic");
    ASSERT_TRUE(DrainUntil([&] { return Channel()->topic == u"a new topic"; }));
    EXPECT_EQ(page->Topic(), u"a new topic");
    EXPECT_EQ(view.topic, "a new topic");

    bob.Send("PRIVMSG amy :just for you");
    ASSERT_TRUE(DrainUntil([&] { return session->FindWindow(u"robert") != nullptr; }));
    EXPECT_EQ(page->WindowList().back().ColorX(), (ItemColor{255, 255, 0, 255}));  // new, not selected

    Send("KICK #parlix robert :bye");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"robert") == nullptr; }));
    EXPECT_TRUE(ChannelShows("KICK #parlix robert bye"));

    bob.Send("JOIN #parlix");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"robert") != nullptr; }));
    bob.Send("PART #parlix :later");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"robert") == nullptr; }));

    Send("PART #parlix");
    ASSERT_TRUE(DrainUntil([&] { return Channel() == nullptr; }));
    EXPECT_EQ(page->SelectedTabIndex(), 0);

    page->CloseSession();
    EXPECT_FALSE(page->HasSessionThread());
}

// What others do is told in words in the window it concerns: a topic change and a part in the
// channel, a kick of us in the kept channel window (and the server window), a quit in the
// channel and the query of the nick that quit.
TEST_F(NgircdIntegrationTest, OthersEventsAreToldInTheirWindows)
{
    test::RawIrcClient bob(ircd.Port());
    ASSERT_NO_FATAL_FAILURE(MeetBob(bob));
    Send("MODE #parlix +o bob");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"bob") && Member(u"bob")->op; }));

    bob.Send("TOPIC #parlix :plans for friday");
    ASSERT_TRUE(DrainUntil([&] { return ChannelShows("bob\x02 changed the topic to: plans for friday"); }));

    bob.Send("PART #parlix :coffee");
    ASSERT_TRUE(DrainUntil([&] { return ChannelShows("bob\x02 (~bob@127.0.0.1) has left #parlix (coffee)"); }));
    bob.Send("JOIN #parlix");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"bob") != nullptr; }));
    Send("MODE #parlix +o bob");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"bob") && Member(u"bob")->op; }));

    bob.Send("KICK #parlix amy :enough");
    ASSERT_TRUE(DrainUntil([&] { return ChannelShows("You have been kicked from #parlix by \x02" "bob\x02 (enough)"); }));
    ASSERT_TRUE(Channel());
    EXPECT_EQ(Channel()->inactive, Inactive::Kicked);
    EXPECT_TRUE(Channel()->nicks.empty());
    bool serverTold = false;
    for (std::size_t i = 0; i < session->lines.Size(); ++i) {
        serverTold |= session->lines.TextUtf8(i).find("KICK #parlix amy enough") != std::string_view::npos;
    }
    EXPECT_TRUE(serverTold);

    // The channel in the kick line joins again; the window is taken back.
    Send("JOIN #parlix");
    ASSERT_TRUE(DrainUntil([&] { return ChannelShows("Rejoined #parlix") && Member(u"bob") != nullptr; }));
    EXPECT_EQ(Channel()->inactive, Inactive::No);

    bob.Send("PRIVMSG amy :see you");
    ASSERT_TRUE(DrainUntil([&] { return session->FindWindow(u"bob") != nullptr; }));
    bob.Send("QUIT :off home");
    ASSERT_TRUE(DrainUntil([&] { return ChannelShows("has quit ("); })) << Channel()->lines.JoinedUtf8();
    EXPECT_TRUE(ChannelShows("bob\x02 (~bob@127.0.0.1) has quit (\"off home\")")) << Channel()->lines.JoinedUtf8();
    const auto query = session->FindWindow(u"bob");
    ASSERT_TRUE(query);
    ASSERT_TRUE(DrainUntil([&] { return query->lines.Size() == 2; }));
    EXPECT_NE(query->lines.TextUtf8(1).find("has quit"), std::string_view::npos);
    EXPECT_EQ(Member(u"bob"), nullptr);

    page->CloseSession();
}

// An entry that asks for it joins its favourites once registered, a keyed one with its key, under
// the entry's own nick; a reconnection joins what is open, so a favourite left stays left.
TEST_F(NgircdIntegrationTest, FavouritesAreJoinedOnConnectWithTheirKeys)
{
    test::RawIrcClient bob(ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    bob.Send("JOIN #locked");
    bob.Send("MODE #locked +k sesame");
    ASSERT_FALSE(bob.WaitFor("MODE #locked +k").empty());

    session->favoriteChannels = u"#fav1, fav2 ,#locked sesame,";
    session->joinFavorites = true;
    session->nickOnServer = u"zoe";
    page->Connect();
    const auto joined = [&] {
        return session->FindChannel(u"#fav1") && session->FindChannel(u"#fav2") && session->FindChannel(u"#locked");
    };
    ASSERT_TRUE(DrainUntil(joined));
    EXPECT_EQ(session->Identity().nick, u"zoe") << "the entry's nick, not the identity's";
    EXPECT_NE(bob.WaitFor("JOIN").find(":zoe!"), std::string::npos) << "bob sees zoe join the keyed channel";

    Send("PART #fav2");
    ASSERT_TRUE(DrainUntil([&] { return session->FindChannel(u"#fav2") == nullptr; }));
    // The end of a connection, as its thread reports it; the report it posts itself goes first.
    page->ConnectionEnded();
    dispatcher.Drain();
    page->Connect();
    ASSERT_TRUE(DrainUntil([&] { return session->registration == 2; }));
    // The server answers in order: once this window opens, every earlier JOIN was answered.
    Send("JOIN #marker");
    ASSERT_TRUE(DrainUntil([&] { return session->FindChannel(u"#marker") != nullptr; }));
    EXPECT_EQ(session->FindChannel(u"#fav2"), nullptr) << "a favourite the user left is not joined again";
    page->CloseSession();
}

// Registration goes through the capability exchange, and a names reply that lists every status
// of a member (multi-prefix) shows the member with all of them, ranked by the highest.
TEST_F(NgircdIntegrationTest, RegistersWithCapabilitiesAndListsEveryStatus)
{
    test::RawIrcClient bob(ircd.Port());
    ASSERT_NO_FATAL_FAILURE(MeetBob(bob));
    EXPECT_TRUE(session->HasCapability("multi-prefix"));
    Send("MODE #parlix +ov bob bob");
    ASSERT_FALSE(bob.WaitFor("MODE #parlix +ov").empty());

    // Our list comes back from the names reply alone.
    Send("PART #parlix");
    ASSERT_TRUE(DrainUntil([&] { return Channel() == nullptr; }));
    Send("JOIN #parlix");
    ASSERT_TRUE(DrainUntil([&] { return Member(u"amy") != nullptr && Channel()->nicks[0]->nick == u"bob"; }));
    const NICK* listed = Member(u"bob");
    EXPECT_TRUE(listed->op);
    EXPECT_TRUE(listed->voice);
    EXPECT_EQ(listed->status, u"@+");
    page->CloseSession();
}

}  // namespace
}  // namespace parlix::engine
