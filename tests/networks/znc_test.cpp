// Our session behind a real ZNC in front of a real ngircd: the bouncer's login, its playback
// shown with the times the lines were said, and two of our clients on one bouncer user.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_processor.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "engine/store/line_time.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/raw_irc_client.h"
#include "settings/settings_store.h"
#include "support/recording_chat_view.h"
#include "support/temp_dir.h"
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

// One Parlix attached to the bouncer: its session, page and view.
struct Device {
    test::RecordingChatView view;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::unique_ptr<ChatPageModel> page;
};

class ZncTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::ZncBouncer::Installed()) GTEST_SKIP() << "znc is not installed";
        // Typed lines keep input history and read the quit reason from the settings: a private
        // file, never the user's.
        settings::LoadSettings(settingsFolder.File("settings.xml"));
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
        for (auto* device : {&desktop, &laptop}) {
            if (device->page) device->page->CloseSession();
        }
    }
    bool Attach(Device& device)
    {
        device.session = std::make_shared<SERVER>();
        device.session->host = u"127.0.0.1";
        device.session->port = bouncer.Port();
        device.session->password = ToUtf16(test::ZncBouncer::Login());
        device.page = std::make_unique<ChatPageModel>(dispatcher, &triggers);
        device.page->SetSession(device.session);
        device.page->SetView(&device.view);
        device.page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amy", u"Amy Pond"}; });
        device.page->Connect();
        return dispatcher.DrainUntil([&] { return device.session->registration == 2; });
    }
    bool Attach() { return Attach(desktop); }
    void Detach(Device& device)
    {
        device.page->CloseSession();
        device.page.reset();
    }
    static std::vector<std::size_t> Lines(const Device& device, std::u16string_view window, const std::string& text)
    {
        std::vector<std::size_t> found;
        const auto shown = device.session->FindWindow(window);
        for (std::size_t i = 0; shown && i < shown->lines.Size(); ++i) {
            if (shown->lines.TextUtf8(i).find(text) != std::string_view::npos) found.push_back(i);
        }
        return found;
    }
    std::size_t TimesShown(const std::string& text) { return Lines(desktop, u"#parlix", text).size(); }
    std::optional<LineTime> TimeOf(const std::string& text)
    {
        const auto found = Lines(desktop, u"#parlix", text);
        if (found.empty()) return std::nullopt;
        return desktop.session->FindWindow(u"#parlix")->lines.Time(found.front());
    }

    test::TempDir settingsFolder;
    test::NgircdServer ircd;
    test::ZncBouncer bouncer{ircd.Port(), {"#parlix"}};
    TriggerRecorder triggers;
    test::QueueDispatcher dispatcher;
    Device desktop;
    Device laptop;
    // The first device's session and page, which most cases use alone.
    std::shared_ptr<SERVER>& session = desktop.session;
    std::unique_ptr<ChatPageModel>& page = desktop.page;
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
    Detach(desktop);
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
    // Drawn as a line typed here is.
    EXPECT_EQ(query->lines.TextUtf8(0), "\x02<amy>\x02 sent from my laptop");
    EXPECT_EQ(session->FindWindow(u"amy"), nullptr) << "no conversation with ourselves";
}

// Two Parlix on one bouncer user: what is typed on one shows on the other as ours, in the query
// with the nick it went to and at the time it was typed, also when the other attaches later.
TEST_F(ZncTest, TwoParlixOnOneUserShowEachOthersLinesAsOurs)
{
    test::RawIrcClient bob(ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    ASSERT_TRUE(Attach(desktop)) << bouncer.Log();
    ASSERT_TRUE(Attach(laptop)) << bouncer.Log();
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        return desktop.session->FindChannel(u"#parlix") && laptop.session->FindChannel(u"#parlix");
    }));

    const auto query = desktop.page->OpenQuery(u"bob");
    ASSERT_NE(query, nullptr);
    const LineTime typed = NowLineTime();
    commands::ExecuteLine(desktop.session, u"see you at noon", query);
    commands::ExecuteLine(desktop.session, u"hello from the desktop", desktop.session->FindChannel(u"#parlix"));
    EXPECT_FALSE(bob.WaitFor("PRIVMSG bob :see you at noon").empty()) << "the line reached its nick";
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        return !Lines(laptop, u"bob", "see you at noon").empty() && !Lines(laptop, u"#parlix", "hello from the desktop").empty();
    })) << bouncer.Log();
    // The laptop shows the very line the desktop echoed: ours, not bob's and not a stranger's.
    const struct {
        std::u16string_view window;
        std::string text;
    } typedLines[] = {{u"bob", "see you at noon"}, {u"#parlix", "hello from the desktop"}};
    for (const auto& [window, text] : typedLines) {
        const auto& mine = desktop.session->FindWindow(window)->lines;
        EXPECT_EQ(laptop.session->FindWindow(window)->lines.TextUtf8(Lines(laptop, window, text).front()),
                  mine.TextUtf8(Lines(desktop, window, text).front()))
            << text;
    }
    const auto& shown = laptop.session->FindWindow(u"bob")->lines;
    const LineTime at = shown.Time(Lines(laptop, u"bob", "see you at noon").front());
    EXPECT_GE(at + 1000, typed);
    EXPECT_LT(at, typed + 2000);
    EXPECT_EQ(laptop.session->FindWindow(u"amy"), nullptr) << "no conversation with ourselves";
    EXPECT_FALSE(triggers.Saw("see you at noon")) << "our own line is not someone's to act on";

    // The laptop sleeps; what the desktop says meanwhile is played back to it when it wakes, at
    // the time it was said, once.
    Detach(laptop);
    commands::ExecuteLine(desktop.session, u"said while the laptop slept", query);
    const LineTime said = NowLineTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(Attach(laptop)) << bouncer.Log();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !Lines(laptop, u"bob", "said while the laptop slept").empty(); }))
        << bouncer.Log();
    const auto& replayed = laptop.session->FindWindow(u"bob")->lines;
    const auto found = Lines(laptop, u"bob", "said while the laptop slept");
    EXPECT_EQ(found.size(), 1U);
    EXPECT_LT(replayed.Time(found.front()), said + 1000);
    EXPECT_EQ(replayed.TextUtf8(found.front()), query->lines.TextUtf8(query->lines.Size() - 1));
}

}  // namespace
}  // namespace parlix::engine
