// The flood through the engine in-process: the calling thread is the UI thread, a second one
// plays the server.
#include "stored_flood.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/in_process_page.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "flood_script.h"
#include "loopback_peer.h"

namespace bench_flood {

namespace {

using namespace std::chrono_literals;
using namespace parlix::engine;

// The server's side: true once the client answered the request sent behind the flood, which the
// UI thread does after it has handled every line before it.
bool Serve(LoopbackPeer& peer, std::size_t lines, std::size_t members)
{
    if (!peer.Accept(60s)) return false;
    const auto nickLine = peer.WaitForLine("NICK ", 30s);
    if (!nickLine) return false;
    const std::string nick = nickLine->line.substr(nickLine->line.rfind(' ') + 1);
    const std::string end = ":bench!~bench@127.0.0.1 PRIVMSG " + nick + " :\x01VERSION\x01\r\n";
    return peer.SendAll(RegistrationReply(nick)) && peer.SendAll(JoinReply(nick, members)) &&
           peer.SendAll(FloodTraffic(nick, members, lines)) && peer.SendAll(end) &&
           peer.WaitForLine("\x01VERSION", 600s);
}

}  // namespace

std::optional<StoredFigures> StoreFlood(std::size_t lines, std::size_t members)
{
    LoopbackPeer peer;
    if (!peer.IsListening()) return std::nullopt;
    bench::LoopDispatcher dispatcher;
    bench::CountingView view;
    auto session = std::make_shared<SERVER>();
    session->host = u"127.0.0.1";
    session->port = peer.Port();

    std::atomic<bool> finished{false};
    bool served = false;
    std::thread server([&] {
        served = Serve(peer, lines, members);
        finished = true;
        dispatcher.Post([] {});
    });
    std::optional<StoredFigures> figures;
    {
        ChatPageModel page(dispatcher, nullptr);
        page.SetSession(session);
        page.SetView(&view);
        page.SetIdentitySource([] { return parlix::settings::IdentityValues{u"amy", u"u", u"Bench"}; });
        page.Connect();
        dispatcher.RunUntil([&] { return finished.load(); });
        const auto channel = session->FindChannel(u"#flood");
        if (served && channel) {
            channel->lines.FinishPacking();
            figures = StoredFigures{channel->lines.Size(), channel->lines.MemoryBytes()};
        }
        page.CloseSession();
    }
    server.join();
    return figures;
}

}  // namespace bench_flood
