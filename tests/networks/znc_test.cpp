// Our session behind a real ZNC in front of a real ngircd: the bouncer's login, and its playback
// shown with the times the lines were said.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "engine/store/line_time.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/raw_irc_client.h"
#include "support/recording_chat_view.h"
#include "support/znc_bouncer.h"

namespace parlix::engine {
namespace {

// Records the lines the trigger check sees: a played-back line must never reach it.
class TriggerRecorder : public SessionHooks {
public:
    void CheckTriggers(ChatPageModel&, std::string_view line, const std::function<void()>&) override
    {
        std::lock_guard lock(mutex);
        checked.emplace_back(line);
    }
    bool Saw(const std::string& text)
    {
        std::lock_guard lock(mutex);
        return std::any_of(checked.begin(), checked.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::mutex mutex;
    std::vector<std::string> checked;
};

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
        page = std::make_unique<ChatPageModel>(dispatcher, &triggers);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amy", u"Amy Pond"}; });
        page->Connect();
        return dispatcher.DrainUntil([&] { return session->registration == 2; });
    }
    std::size_t TimesShown(const std::string& text)
    {
        std::size_t count = 0;
        const auto channel = session->FindChannel(u"#parlix");
        for (std::size_t i = 0; channel && i < channel->lines.Size(); ++i) {
            if (channel->lines.TextUtf8(i).find(text) != std::string_view::npos) ++count;
        }
        return count;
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
    TriggerRecorder triggers;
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
    // Shown at the time it was said, not when it was played back, and never acted on.
    EXPECT_LT(*TimeOf("said while you were away"), said + 1000);
    EXPECT_FALSE(triggers.Saw("said while you were away"));

    // Attached again, the bouncer plays the same buffer back: it is not shown twice.
    page->CloseSession();
    page.reset();
    ASSERT_TRUE(Attach()) << bouncer.Log();
    bob.Send("PRIVMSG #parlix :said after the second attach");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return TimeOf("said after the second attach").has_value(); }));
    EXPECT_EQ(TimesShown("said while you were away"), 1U);
    EXPECT_TRUE(triggers.Saw("said after the second attach")) << "live lines still reach the triggers";
}

// What the user says from another client on the same bouncer user shows here as ours, in the
// conversation it belongs to.
TEST_F(ZncTest, OwnMessagesFromAnotherClientShowAsOurs)
{
    ASSERT_TRUE(Attach()) << bouncer.Log();
    EXPECT_TRUE(session->HasCapability("znc.in/self-message"));
    test::RawIrcClient other(bouncer.Port());
    other.Send("PASS " + test::ZncBouncer::Login());
    other.Send("NICK amy");
    other.Send("USER amy 0 * :Amy");
    ASSERT_FALSE(other.WaitFor(" 001 ").empty());
    other.Send("PRIVMSG bob :sent from my laptop");
    other.Send("PRIVMSG #parlix :said in the channel from my laptop");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->FindWindow(u"bob") != nullptr && TimeOf("from my laptop"); }));
    const auto query = session->FindWindow(u"bob");
    // (The server's "no such nick" for the test's absent bob may follow it.)
    ASSERT_GE(query->lines.Size(), 1U);
    EXPECT_EQ(query->lines.TextUtf8(0), "<\x02" "amy\x02> sent from my laptop");
    EXPECT_EQ(session->FindWindow(u"amy"), nullptr) << "no conversation with ourselves";
}

}  // namespace
}  // namespace parlix::engine
