// Behind a scripted bouncer that offers its networks (soju's extension): the list asked for at
// the welcome and kept as the bouncer reports changes, a session bound to one network, and a
// bouncer that announces far too much.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ircv3/bouncer_networks.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/bouncer_session.h"
#include "settings/ui_messages.h"
#include "support/scripted_session.h"
#include "support/stored_lines.h"

namespace parlix::engine {
namespace {

constexpr const char* kOffer = ":soju CAP * LS :batch soju.im/bouncer-networks soju.im/bouncer-networks-notify\r\n";

// Plays the bouncer's side of registration: offers its capabilities and acknowledges what the
// client asks for. Returns what the client sent after its request, up to CAP END.
std::vector<std::string> Register(test::ScriptedSession& s)
{
    s.page->Connect();
    EXPECT_TRUE(s.server.Accept());
    EXPECT_EQ(s.server.WaitForLine("CAP "), "CAP LS 302");
    s.server.Send(kOffer);
    const std::string request = s.server.WaitForLine("CAP REQ");
    s.server.Send(":soju CAP amy ACK " + request.substr(8) + "\r\n");
    EXPECT_EQ(s.server.WaitForLine("CAP END"), "CAP END");
    const std::vector<std::string> lines = s.server.Lines();
    const auto asked = std::find(lines.begin(), lines.end(), request);
    const auto end = std::find(asked, lines.end(), "CAP END");
    s.server.Send(":soju 001 amy :Welcome\r\n");
    EXPECT_TRUE(s.dispatcher.DrainUntil([&] { return s.session->registration == 2; }));
    return {asked + 1, end + 1};
}

std::vector<std::string> Ids(const SERVER& session)
{
    std::vector<std::string> ids;
    for (const BouncerNetwork& network : session.bouncerNetworks) ids.push_back(network.id);
    return ids;
}

class BouncerSessionTest : public testing::Test, protected test::ScriptedSession {};

TEST_F(BouncerSessionTest, NetworksAreListedAndFollowTheBouncersWord)
{
    EXPECT_EQ(Register(*this), std::vector<std::string>{"CAP END"}) << "the bouncer's own connection binds to nothing";
    ASSERT_EQ(server.WaitForLine("BOUNCER "), "BOUNCER LISTNETWORKS");
    server.Send(":soju BATCH +n soju.im/bouncer-networks\r\n"
                "@batch=n :soju BOUNCER NETWORK 1 name=Libera;state=connected;host=irc.libera.chat\r\n"
                "@batch=n :soju BOUNCER NETWORK 2 name=OFTC;state=disconnected;host=irc.oftc.net\r\n"
                "@batch=n :soju BOUNCER NETWORK 3 name=Local;state=connecting;host=127.0.0.1\r\n"
                ":soju BATCH -n\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->bouncerNetworks.size() == 3; }));

    // Word of changes (the -notify capability): one added, one removed, one connecting now.
    server.Send(":soju BOUNCER NETWORK 4 name=hackint;state=connecting\r\n"
                ":soju BOUNCER NETWORK 2 *\r\n"
                ":soju BOUNCER NETWORK 3 state=connected\r\n"
                ":soju BOUNCER ADDNETWORK 4\r\n");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return Ids(*session) == std::vector<std::string>{"1", "3", "4"}; }));
    EXPECT_EQ(session->bouncerNetworks[1].Attribute("state"), u"connected");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return test::StoredTexts(session->lines).size() > 0; }));
    const auto shown = test::StoredTexts(session->lines);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& line) { return line.find("hackint") != std::string::npos; }))
        << "the answer to our ADDNETWORK names the network";

    // The session of one network binds its connection to it during registration and lists nothing.
    test::ScriptedSession bound;
    bound.page.reset();
    bound.session = BouncerNetworkSession(*session, session->bouncerNetworks[0]);
    bound.session->port = bound.server.Port();
    bound.page = std::make_unique<ChatPageModel>(bound.dispatcher);
    bound.page->SetSession(bound.session);
    bound.page->SetView(&bound.view);
    bound.page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"ident", u"Amy Pond"}; });
    EXPECT_EQ(bound.session->displayName, u"127.0.0.1 / Libera");
    EXPECT_EQ(Register(bound), (std::vector<std::string>{"BOUNCER BIND 1", "CAP END"}));
    bound.server.Send(":soju PING :after\r\n");
    EXPECT_EQ(bound.server.WaitForLine("PONG"), "PONG :after");
    const auto sent = bound.server.Lines();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "BOUNCER LISTNETWORKS"), 0);
}

TEST_F(BouncerSessionTest, AFloodOfNetworksIsBoundedAndSaidOnce)
{
    Register(*this);
    ASSERT_EQ(server.WaitForLine("BOUNCER "), "BOUNCER LISTNETWORKS");
    std::string flood = ":soju BOUNCER NETWORK evil :name=\x1b[31m../../" + std::string(10'000, 'x') + "\r\n";
    for (int i = 0; i < 10'000; ++i) flood += ":soju BOUNCER NETWORK n" + std::to_string(i) + " name=net" + std::to_string(i) + "\r\n";
    flood += ":soju NOTICE amy :end of the flood\r\n";
    server.Send(flood);
    const auto shown = [&] { return test::StoredTexts(session->lines); };
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        const auto lines = shown();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.find("end of the flood") != std::string::npos; });
    }, 60'000));
    EXPECT_EQ(session->bouncerNetworks.size(), kMaxBouncerNetworks);
    const auto full = ToUtf8(settings::FormatUiMessage(settings::UiMessage::BouncerNetworksFull, {u"500"}));
    const auto lines = shown();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(full) != std::string::npos; }), 1);
    // The hostile name is kept bounded and shown without its control characters.
    ASSERT_EQ(session->bouncerNetworks.front().id, "evil");
    EXPECT_EQ(session->bouncerNetworks.front().Attribute("name").size(), kMaxBouncerValueUnits);
    EXPECT_EQ(BouncerNetworkLabel(session->bouncerNetworks.front()), u"[31m../../" + std::u16string(54, u'x') + u"…");
}

}  // namespace
}  // namespace parlix::engine
