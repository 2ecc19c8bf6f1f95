// Our pending messages settled by what the server answers them with: the relayed copy, an ACK, an
// error reply carrying the label (alone or in a labelled batch), and what settles nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/inbound_handling.h"
#include "inbound_handler_fixture.h"
#include "settings/ui_messages.h"

namespace parlix::engine {
namespace {

struct EchoCase {
    const char* name;
    bool labelled;                  // the message was sent with the label p1
    std::vector<std::string> lines;  // what the server sends
    LineState state;                 // our line's state afterwards
    std::vector<std::string> shown;  // the lines of #c after ours
    std::size_t stillPending;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class OwnEchoTest : public testing::Test {
protected:
    OwnEchoTest()
    {
        f.session->windows.push_back(channel);
    }
    // "hi" sent to #c and shown there as waiting for its echo.
    void SendHi(bool labelled)
    {
        f.session->pendingEchoes.Prepare(u"#c", u"hi", labelled);
        f.page.AddLine(channel, u"\x02<me>\x02 hi");
        f.page.AwaitEcho(channel);
    }
    void Deliver(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) Inbound().Deliver(f.page, ParseLine(line), line, f.page.FreshNames());
    }
    std::vector<std::string> ChannelLinesAfterOurs() const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 1; i < channel->lines.Size(); ++i) lines.emplace_back(channel->lines.TextUtf8(i));
        return lines;
    }

    InboundFixture f;
    std::shared_ptr<CHANNEL> channel = std::make_shared<CHANNEL>(u"#c");
};

class OwnEchoReplyTest : public OwnEchoTest, public testing::WithParamInterface<EchoCase> {};

TEST_P(OwnEchoReplyTest, SettlesWhatItAnswers)
{
    const EchoCase& row = GetParam();
    SendHi(row.labelled);
    ASSERT_EQ(channel->lines.State(0), LineState::Pending);
    Deliver(row.lines);
    EXPECT_EQ(channel->lines.State(0), row.state);
    EXPECT_EQ(ChannelLinesAfterOurs(), row.shown);
    EXPECT_EQ(f.session->pendingEchoes.Size(), row.stillPending);
}

const std::string kRefused = "\x03" "04✗ Not sent to #c: ";

INSTANTIATE_TEST_SUITE_P(
    Replies, OwnEchoReplyTest,
    testing::Values(
        EchoCase{"RelayedCopyByLabel", true, {"@label=p1 :me!u@h PRIVMSG #c :hi"}, LineState::Normal, {}, 0},
        EchoCase{"RelayedCopyByText", false, {":me!u@h PRIVMSG #C :hi"}, LineState::Normal, {}, 0},
        EchoCase{"Ack", true, {"@label=p1 :irc.test ACK"}, LineState::Normal, {}, 0},
        EchoCase{"ErrorNumeric", true, {"@label=p1 :irc.test 404 me #c :Cannot send to channel"},
                 LineState::Refused, {kRefused + "Cannot send to channel"}, 0},
        EchoCase{"StandardFailure", true, {"@label=p1 FAIL PRIVMSG INVALID_TARGET #c :No such place"},
                 LineState::Refused, {kRefused + "No such place"}, 0},
        EchoCase{"ErrorInLabelledBatch", true,
                 {"@label=p1 :irc.test BATCH +b1 labeled-response", "@batch=b1 :irc.test 404 me #c :Moderated",
                  ":irc.test BATCH -b1"},
                 LineState::Refused, {kRefused + "Moderated"}, 0},
        // Another reply first (an away notice): the message still waits, the reply is shown as ever.
        EchoCase{"OtherReplyFirst", true,
                 {"@label=p1 :irc.test BATCH +b1 labeled-response", "@batch=b1 :irc.test 301 me bob :lunch",
                  "@batch=b1 :me!u@h PRIVMSG #c :hi", ":irc.test BATCH -b1"},
                 LineState::Normal, {}, 0},
        // Answers to labels we never sent, and someone else's words, settle nothing.
        // (Ours all the same, typed on another client: drawn as ours.)
        EchoCase{"UnknownLabel", true, {"@label=zz :me!u@h PRIVMSG #c :hi", "@label=p2 :irc.test 404 me #c :x"},
                 LineState::Pending, {"\x02<me>\x02 hi", "\x03" "04 ⎈ (not delivered: x)"}, 1},
        EchoCase{"SomeoneElseSaysTheSame", false, {":bob!b@h PRIVMSG #c :hi"}, LineState::Pending,
                 {"<\x02" "bob\x02> hi"}, 1},
        EchoCase{"SameTextElsewhere", false, {":me!u@h PRIVMSG #d :hi"}, LineState::Pending, {}, 1}),
    [](const testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

// A server that answers nothing cannot make the table grow without bound, nor a flood of
// labelled batches; what waits when the connection ends is marked as not confirmed.
TEST_F(OwnEchoTest, BoundedAndUnconfirmedAtTheEnd)
{
    for (int i = 0; i < 1000; ++i) SendHi(true);
    EXPECT_EQ(f.session->pendingEchoes.Size(), PendingEchoes::kMaxPending);
    std::vector<std::string> flood;
    for (int i = 0; i < 1000; ++i) {
        flood.push_back("@label=x" + std::to_string(i) + " :irc.test BATCH +b" + std::to_string(i) + " labeled-response");
    }
    Deliver(flood);
    Deliver({"@batch=b999 :irc.test 404 me #c :x"});
    // The last batch was never followed, so its reply is shown as usual and settles nothing.
    EXPECT_EQ(f.session->pendingEchoes.Size(), PendingEchoes::kMaxPending);

    f.page.ConnectionEnded();
    EXPECT_EQ(f.session->pendingEchoes.Size(), 0u);
    std::size_t newest = channel->lines.Size();
    while (newest-- > 0 && channel->lines.TextUtf8(newest) != "\x02<me>\x02 hi") {}
    EXPECT_EQ(channel->lines.State(newest), LineState::Refused);
    // The oldest, forgotten when the table was full, still never look sent.
    EXPECT_EQ(channel->lines.State(0), LineState::Pending);
    const std::string told = ToUtf8(settings::FormatUiMessage(settings::UiMessage::OwnMessagesUnconfirmed,
                                                              {ToUtf16(std::to_string(PendingEchoes::kMaxPending))}));
    EXPECT_EQ(channel->lines.TextUtf8(channel->lines.Size() - 1), "\x03" "04✗ " + told);
}

}  // namespace
}  // namespace parlix::engine
