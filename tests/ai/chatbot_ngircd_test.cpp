// The chatbot against a real ngircd: another client's private message is answered by the loopback
// service's text; its channel message is not.
#include <gtest/gtest.h>

#include "ai/chatbot.h"
#include "ai/service_request.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/session_hooks.h"
#include "settings/settings_store.h"
#include "support/http_test_server.h"
#include "support/ngircd_page.h"
#include "support/ngircd_server.h"
#include "support/raw_irc_client.h"
#include "support/temp_dir.h"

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

TEST(ChatbotNgircd, AnswersAPrivateMessageButNotAChannelMessage)
{
    test::TempDir settingsFolder;
    settings::LoadSettings(settingsFolder.File("settings.xml"));
    test::NgircdServer ircd;
    ASSERT_TRUE(ircd.Running()) << ircd.Log();
    test::HttpTestServer service;
    test::HttpReply reply;
    reply.body = R"({"choices":[{"message":{"role":"assistant","content":"Hi bob, I am a bot."}}]})";
    service.Reply(reply);

    // Declared before amy, who gets a pointer to it, so it is destroyed after her page.
    ChatbotHooks hooks;
    test::NgircdPage amy(ircd.Port(), &hooks, u"amy");
    ASSERT_TRUE(amy.Register());
    auto& dispatcher = amy.dispatcher;
    auto& session = amy.session;
    auto& page = amy.page;
    // Amy must be in the channel before bob speaks there. Otherwise the server would not relay his
    // line to her, and the test would pass without having tried a channel message.
    engine::SendProtocolLine(*session, std::string_view("JOIN #parlix"));
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->FindChannel(u"#parlix") != nullptr; }));

    Chatbot chatbot(page);
    ChatbotSettings chatbotSettings;
    chatbotSettings.server = u"http://127.0.0.1:" + engine::ToUtf16(std::to_string(service.Port())) + u"/v1/chat";
    chatbot.Start(chatbotSettings);

    test::RawIrcClient bob(ircd.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    // 001 is the welcome that ends registration and 366 ends the names list after a JOIN, so from
    // then on the server accepts bob's messages to the channel.
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    bob.Send("JOIN #parlix");
    ASSERT_FALSE(bob.WaitFor(" 366 bob ").empty());
    // The channel line goes first on purpose. The server handles one client's lines in order, so
    // once the private message is answered, amy has already been sent the channel line too.
    bob.Send("PRIVMSG #parlix :hello channel");
    bob.Send("PRIVMSG amy :hello amy");

    // The condition is never true, so each call runs amy's tasks until its limit of 10 ends. Bob
    // waits on the thread that also has to run those tasks; without this her answer would never go
    // out.
    const auto drain = [&] { dispatcher.DrainUntil([] { return false; }, 10); };
    const std::string answer = bob.WaitFor("PRIVMSG bob :", drain);
    EXPECT_NE(answer.find(":amy!"), std::string::npos) << answer;
    EXPECT_TRUE(answer.ends_with("PRIVMSG bob :Hi bob, I am a bot.")) << answer;
    const auto requests = service.Requests();
    // One request, holding the private text, shows that the channel line never reached the
    // service.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, RequestBody(Service::Generic, "hello amy", u""));

    page.CloseSession();
}

}  // namespace
}  // namespace parlix::ai
