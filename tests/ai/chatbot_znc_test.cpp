// The chatbot behind a real ZNC in front of a real ngircd: what the bouncer plays back on
// attaching (a private message that came while the page was away) is shown but never answered
// or billed; a private message sent after that is answered.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/chatbot.h"
#include "ai/service_request.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "settings/settings_store.h"
#include "support/http_test_server.h"
#include "support/ngircd_server.h"
#include "support/queue_dispatcher.h"
#include "support/raw_irc_client.h"
#include "support/recording_chat_view.h"
#include "support/temp_dir.h"
#include "support/znc_bouncer.h"

namespace parlix::ai {
namespace {

// The app's wiring of the hand-off.
class ChatbotHooks : public engine::SessionHooks {
public:
    void HandOffPrivateMessage(engine::ChatPageModel& page, std::u16string_view senderNick,
                               std::string_view utf8Text, bool live) override
    {
        ai::HandOffPrivateMessage(page, senderNick, utf8Text, live);
    }
};

TEST(ChatbotZnc, APlayedBackPrivateMessageIsShownButOnlyALiveOneIsAnswered)
{
    if (!test::ZncBouncer::Installed()) GTEST_SKIP() << "znc is not installed";
    test::TempDir settingsFolder;
    settings::LoadSettings(settingsFolder.File("settings.xml"));
    test::NgircdServer ircd;
    ASSERT_TRUE(ircd.Running()) << ircd.Log();
    test::ZncBouncer bouncer(ircd.Port(), {"#parlix"});
    ASSERT_TRUE(bouncer.Running()) << bouncer.Log();
    test::HttpTestServer service;
    test::HttpReply reply;
    reply.body = R"({"choices":[{"message":{"role":"assistant","content":"Hi bob, I am a bot."}}]})";
    service.Reply(reply);

    // bob writes to amy while no client of hers is attached: the bouncer keeps it.
    test::RawIrcClient bob(ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    // The bouncer is on the server (in #parlix) before bob writes to amy.
    bob.Send("JOIN #parlix");
    if (bob.WaitFor(" 353 ").find("amy") == std::string::npos) {
        ASSERT_FALSE(bob.WaitFor(":amy!").empty()) << bouncer.Log();
    }
    // Another client of amy's sees the message arrive at the bouncer, and leaves before the page
    // attaches: then the message can only come to the page as playback.
    {
        test::RawIrcClient phone(bouncer.Port());
        phone.Send("PASS " + test::ZncBouncer::Login());
        phone.Send("NICK amy");
        phone.Send("USER amy 0 * :Amy Pond");
        ASSERT_FALSE(phone.WaitFor(" 001 ").empty()) << bouncer.Log();
        bob.Send("PRIVMSG amy :said while you were away");
        ASSERT_FALSE(phone.WaitFor("PRIVMSG amy :said while you were away").empty()) << bouncer.Log();
        phone.Send("QUIT");
    }

    ChatbotHooks hooks;
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    auto session = std::make_shared<engine::SERVER>();
    session->host = u"127.0.0.1";
    session->port = bouncer.Port();
    session->password = engine::ToUtf16(test::ZncBouncer::Login());
    engine::ChatPageModel page(dispatcher, &hooks);
    page.SetSession(session);
    page.SetView(&view);
    page.SetIdentitySource([] { return settings::IdentityValues{u"amy", u"amy", u"Amy Pond"}; });
    Chatbot chatbot(page);
    ChatbotSettings chatbotSettings;
    chatbotSettings.server = u"http://127.0.0.1:" + engine::ToUtf16(std::to_string(service.Port())) + u"/v1/chat";
    ASSERT_TRUE(chatbot.Start(chatbotSettings));

    page.Connect();
    const auto shown = [&](const std::string& text) {
        const auto query = session->FindWindow(u"bob");
        for (std::size_t i = 0; query && i < query->lines.Size(); ++i) {
            if (query->lines.TextUtf8(i).find(text) != std::string_view::npos) return true;
        }
        return false;
    };
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return shown("said while you were away"); })) << bouncer.Log();

    bob.Send("PRIVMSG amy :and now live");
    const auto drain = [&] { dispatcher.DrainUntil([] { return false; }, 10); };
    const std::string answer = bob.WaitFor("PRIVMSG bob :", drain);
    EXPECT_TRUE(answer.ends_with("PRIVMSG bob :Hi bob, I am a bot.")) << answer;
    const auto requests = service.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].body, RequestBody(Service::Generic, "and now live", u""));
    EXPECT_EQ(requests.size(), 1u);
    page.CloseSession();
}

}  // namespace
}  // namespace parlix::ai
