// Our messages on a network that relays them back (echo-message with labeled-response): shown at
// once as pending, confirmed by the relayed copy, and refused in words when the server answers
// one with an error instead.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_processor.h"
#include "network_page.h"
#include "settings/ui_messages.h"
#include "support/raw_irc_client.h"

namespace parlix::engine {
namespace {

using settings::FormatUiMessage;
using settings::UiMessage;

class OwnEchoTest : public test::NetworkPageTest {
protected:
    // The channel's window, joined and selected, so typed text goes there.
    std::shared_ptr<CHANNEL> JoinAndSelect(const std::u16string& name)
    {
        commands::ExecuteLine(session, u"/join " + name);
        if (!dispatcher.DrainUntil([&] { return session->FindChannel(name) != nullptr; })) return nullptr;
        const auto channel = session->FindChannel(name);
        page->SelectWindow(session->IndexOf(channel.get()));
        return channel;
    }
    // The index of the newest line of the store that holds text, or -1.
    static int LastLineWith(const LineStore& lines, const std::string& text)
    {
        for (std::size_t i = lines.Size(); i-- > 0;) {
            if (lines.TextUtf8(i).find(text) != std::string_view::npos) return static_cast<int>(i);
        }
        return -1;
    }
    static int CountLinesWith(const LineStore& lines, const std::string& text)
    {
        int count = 0;
        for (std::size_t i = 0; i < lines.Size(); ++i) count += lines.TextUtf8(i).find(text) != std::string_view::npos;
        return count;
    }
};

TEST_F(OwnEchoTest, PendingUntilRelayedAndRefusalsInWords)
{
    test::InspircdServices network;
    ASSERT_NO_FATAL_FAILURE(Prepare(network, false));
    ASSERT_TRUE(Register());
    ASSERT_TRUE(session->HasCapability("echo-message"));
    ASSERT_TRUE(session->HasCapability("labeled-response"));

    // bob holds a channel that takes no messages from outside.
    test::RawIrcClient bob(network.Port());
    bob.Send("NICK bob");
    bob.Send("USER bob 0 * :Bob");
    ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
    bob.Send("JOIN #closed");
    bob.Send("MODE #closed +n");
    bob.Send("JOIN #parlix");
    // The mode may be the default already, so the last join's names list shows all went through.
    ASSERT_FALSE(bob.WaitFor(" 366 bob #parlix ").empty());

    const auto channel = JoinAndSelect(u"#parlix");
    ASSERT_TRUE(channel);
    commands::ExecuteLine(session, u"hello everyone");
    const int line = LastLineWith(channel->lines, "hello everyone");
    ASSERT_GE(line, 0);
    // Shown before the server has seen it, drawn as not yet sent.
    EXPECT_EQ(channel->lines.State(static_cast<std::size_t>(line)), LineState::Pending);
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return channel->lines.State(static_cast<std::size_t>(line)) == LineState::Normal; }));
    EXPECT_NE(bob.WaitFor("PRIVMSG #parlix :hello everyone").find(":amy!"), std::string::npos);
    // The relayed copy confirmed the line and was not shown a second time.
    EXPECT_EQ(CountLinesWith(channel->lines, "hello everyone"), 1);
    EXPECT_EQ(session->pendingEchoes.Size(), 0u);

    struct Row {
        const char* name;
        std::u16string typed;
        std::u16string target;
        std::string text;
    };
    const Row rows[] = {
        {"NoSuchNick", u"/msg nobody42 are you there", u"nobody42", "are you there"},
        {"ChannelTakesNoOutsiders", u"/msg #closed let me in", u"#closed", "let me in"},
    };
    for (const Row& row : rows) {
        commands::ExecuteLine(session, row.typed);
        const std::string refusal = ToUtf8(FormatUiMessage(UiMessage::OwnMessageRefused, {row.target, u""}));
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return LastLineWith(channel->lines, refusal) >= 0; }))
            << row.name << "\n" << ::testing::PrintToString(test::StoredTexts(channel->lines));
        const int sent = LastLineWith(channel->lines, row.text);
        ASSERT_GE(sent, 0) << row.name;
        EXPECT_EQ(channel->lines.State(static_cast<std::size_t>(sent)), LineState::Refused) << row.name;
        // The reason is the server's, after the target.
        EXPECT_GT(channel->lines.TextUtf8(static_cast<std::size_t>(LastLineWith(channel->lines, refusal))).size(),
                  refusal.size() + 4)
            << row.name;
    }
    EXPECT_EQ(session->pendingEchoes.Size(), 0u);
}

}  // namespace
}  // namespace parlix::engine
