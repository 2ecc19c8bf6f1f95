// Received bytes against a session that uses what today's networks offer: our messages waiting
// for their echo (by label, in labelled batches, by text), the notify list watched with MONITOR,
// WHOX after our joins, and accounts, full names and bot marks of the members.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/session/chat_page_model.h"
#include "fuzz_conversation.h"

namespace {

using namespace parlix;

// Registered as "me" on a server with WHOX, a bot mode and MONITOR; in #chat with a few members.
constexpr std::string_view kPrologue =
    ":irc.test 001 me :Welcome to the test network me!u@h\r\n"
    ":irc.test 005 me CHANTYPES=# PREFIX=(ov)@+ WHOX BOT=B MONITOR=100 :are supported\r\n"
    ":irc.test 376 me :End of MOTD\r\n"
    ":me!u@h JOIN #chat\r\n"
    ":irc.test 353 me = #chat :@amy +bob me carol\r\n"
    ":irc.test 366 me #chat :End of /NAMES list.\r\n";

// Our messages in #chat, each waiting for its echo: three sent with the labels p1 to p3, one
// without a label.
void SendOwnMessages(engine::ChatPageModel& page, engine::SERVER& session)
{
    const std::shared_ptr<engine::IRCWINDOW> chat = session.FindWindow(u"#chat");
    for (int i = 0; i < 4; ++i) {
        session.pendingEchoes.Prepare(u"#chat", u"hi", i < 3);
        page.AddLine(chat, u"\x02<me>\x02 hi");
        page.AwaitEcho(chat);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static test::QueueDispatcher dispatcher;
    static fuzz::LoopbackPeer peer;
    fuzz::Conversation conversation(dispatcher, peer);
    engine::SERVER& session = conversation.Session();
    session.SetCapabilities({"message-tags", "batch", "echo-message", "labeled-response", "account-tag", "account-notify",
                             "extended-join", "away-notify", "setname", "invite-notify", "chghost"});
    conversation.Receive(dispatcher, kPrologue);
    SendOwnMessages(conversation.Page(), session);
    session.notify.Start({u"amy", u"dan", u"Eve"}, engine::NotifyWatch::Kind::Monitor, 0, session.support.Mapping());
    conversation.Receive(dispatcher, std::string_view(reinterpret_cast<const char*>(data), size));
    conversation.Receive(dispatcher, "\r\n");
    return 0;
}
