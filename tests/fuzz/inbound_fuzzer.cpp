// Received bytes against a live chat page: the line cutter, the line parser and every inbound
// handler, applied to a session that is registered, has joined channels with members and has a
// private conversation open. One input is a little conversation: its lines arrive in reads of a
// few hundred bytes, each read handed to the UI thread as the session thread does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_conversation.h"

namespace {

using namespace parlix;

// What the server has said before the input starts: we are registered as "me", sit in #chat
// (amy operator, bob voiced, a few others) and #dev (with a topic), and bob talked to us privately.
constexpr std::string_view kPrologue =
    ":irc.test 001 me :Welcome to the test network me!u@h\r\n"
    ":irc.test 005 me CHANTYPES=# PREFIX=(qaohv)~&@%+ NETWORK=Test :are supported\r\n"
    ":irc.test 376 me :End of MOTD\r\n"
    ":me!u@h JOIN #chat\r\n"
    ":irc.test 353 me = #chat :@amy +bob me carol %dave ~erin\r\n"
    ":irc.test 366 me #chat :End of /NAMES list.\r\n"
    ":me!u@h JOIN :#dev\r\n"
    ":irc.test 332 me #dev :Release on Friday\r\n"
    ":irc.test 353 me @ #dev :me @amy zed\r\n"
    ":irc.test 366 me #dev :End of /NAMES list.\r\n"
    ":bob!b@bh PRIVMSG me :hello there\r\n"
    ":amy!a@ah PRIVMSG #chat :hi all\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static test::QueueDispatcher dispatcher;
    static fuzz::LoopbackPeer peer;
    fuzz::Conversation conversation(dispatcher, peer);
    conversation.Receive(dispatcher, kPrologue);
    conversation.Receive(dispatcher, std::string_view(reinterpret_cast<const char*>(data), size));
    // The connection ends after the input: a last line without LF still counts.
    conversation.Receive(dispatcher, "\r\n");
    return 0;
}
