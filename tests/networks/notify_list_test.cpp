// The notify list against a real network's MONITOR: told in words as a watched nick comes and goes.
#include <gtest/gtest.h>

#include <string>

#include "network_page.h"
#include "settings/settings_keys.h"
#include "settings/ui_messages.h"
#include "support/raw_irc_client.h"

namespace parlix::engine {
namespace {

class NetworkNotifyTest : public test::NetworkPageTest {
protected:
    void TearDown() override
    {
        settings::WriteRootText(settings::keys::kNotifyList, u"");
        NetworkPageTest::TearDown();
    }
    bool ServerWindowSays(settings::UiMessage message, const std::u16string& nick)
    {
        return dispatcher.DrainUntil([&] { return ServerWindowShows(settings::FormatUiMessage(message, {u"\x02" + nick + u"\x02"})); });
    }
};

TEST_F(NetworkNotifyTest, WatchedNicksComeAndGo)
{
    settings::WriteRootText(settings::keys::kNotifyList, u"bob, carol");
    test::InspircdServices network;
    ASSERT_NO_FATAL_FAILURE(Prepare(network, false));
    test::RawIrcClient carol(network.Port());
    carol.Send("NICK carol");
    carol.Send("USER carol 0 * :Carol");
    ASSERT_FALSE(carol.WaitFor(" 001 carol ").empty());

    ASSERT_TRUE(Register());
    ASSERT_TRUE(session->support.MonitorLimit().has_value());
    // carol was there before us, bob comes later; both are told, and bob's leaving too.
    EXPECT_TRUE(ServerWindowSays(settings::UiMessage::NotifyOnline, u"carol"));
    {
        test::RawIrcClient bob(network.Port());
        bob.Send("NICK bob");
        bob.Send("USER bob 0 * :Bob");
        ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
        EXPECT_TRUE(ServerWindowSays(settings::UiMessage::NotifyOnline, u"bob"));
        bob.Send("QUIT :bye");
        bob.WaitFor("ERROR");
    }
    EXPECT_TRUE(ServerWindowSays(settings::UiMessage::NotifyOffline, u"bob"));
}

}  // namespace
}  // namespace parlix::engine
