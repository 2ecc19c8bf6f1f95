// Our session behind a real ZNC in front of a real ngircd: the bouncer's login, and its playback
// shown with the times the lines were said.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/store/line_time.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/raw_irc_client.h"
#include "support/recording_chat_view.h"
#include "support/znc_bouncer.h"

namespace parlix::engine {
namespace {

class ZncTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::ZncBouncer::Installed()) GTEST_SKIP() << "znc is not installed";
        ASSERT_TRUE(ircd.Running()) << ircd.Log();
        ASSERT_TRUE(bouncer.Running()) << bouncer.Log();
        // The bouncer is in the channel before anybody talks there.
        test::RawIrcClient probe(ircd.Port());
        probe.Send("NICK probe");
        probe.Send("USER probe 0 * :Probe");
        ASSERT_FALSE(probe.WaitFor(" 001 probe ").empty());
        probe.Send("JOIN #parlix");
        if (probe.WaitFor(" 353 ").find("amy") != std::string::npos) return;
        if (!probe.WaitFor(":amy!").empty()) return;
        FAIL() << "the bouncer never joined #parlix\n" << bouncer.Log();
    }
    void TearDown() override
    {
        if (page) page->CloseSession();
    }
    bool Attach()
    {
        session->host = u"127.0.0.1";
        session->port = bouncer.Port();
        session->password = ToUtf16(test::ZncBouncer::Login());
        page = std::make_unique<ChatPageModel>(dispatcher);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amy", u"Amy Pond"}; });
        page->Connect();
        return dispatcher.DrainUntil([&] { return session->registration == 2; });
    }
    std::optional<LineTime> TimeOf(const std::string& text)
    {
        const auto channel = session->FindChannel(u"#parlix");
        for (std::size_t i = 0; channel && i < channel->lines.Size(); ++i) {
            if (channel->lines.TextUtf8(i).find(text) != std::string_view::npos) return channel->lines.Time(i);
        }
        return std::nullopt;
    }

    test::NgircdServer ircd;
    test::ZncBouncer bouncer{ircd.Port(), {"#parlix"}};
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::unique_ptr<ChatPageModel> page;
};

TEST_F(ZncTest, LogsInAndShowsThePlaybackWithItsTimes)
{
    test::RawIrcClient bob(ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    bob.Send("JOIN #parlix");
    bob.Send("PRIVMSG #parlix :said while you were away");
    const LineTime said = NowLineTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    ASSERT_TRUE(Attach()) << bouncer.Log();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return TimeOf("said while you were away").has_value(); }));
    // Shown at the time it was said, not when it was played back.
    EXPECT_LT(*TimeOf("said while you were away"), said + 1000);
}

}  // namespace
}  // namespace parlix::engine
