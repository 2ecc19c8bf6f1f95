// Lines a server would not take whole: long message text goes out as several messages, each
// echoed as sent; every other line that is too long is refused with a notice.
#include <memory>
#include <string>
#include <vector>

#include "commands/command_processor.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"
#include "session_fixture.h"

namespace parlix::commands {
namespace {

using Lines = std::vector<std::string>;
using ShownLines = std::vector<std::pair<int, std::string>>;

// Our nick is "me" and the server has not shown our mask: ":me!~@" plus a 63-byte host, a blank,
// and "PRIVMSG #a :" and CR LF leave this much text per message to #a.
constexpr std::size_t kUnknownMaskBudget = 512 - (1 + 2 + 1 + 1 + 1 + 63 + 1) - 12 - 2;

// "w0 w1 w2 …": words of varied length, so cuts fall at blanks.
std::string Words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " w" : "w") + std::to_string(i * 7919 % 100000);
    return text;
}

// The texts of PRIVMSG lines to target, in order.
std::vector<std::string> MessageTexts(const Lines& sent, const std::string& target)
{
    std::vector<std::string> texts;
    for (const std::string& line : sent) {
        const std::string head = "PRIVMSG " + target + " :";
        EXPECT_TRUE(line.starts_with(head)) << line;
        texts.push_back(line.substr(head.size()));
    }
    return texts;
}

std::string Joined(const std::vector<std::string>& pieces, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) text += (i ? separator : "") + pieces[i];
    return text;
}

using LongLineTest = test::SessionFixture;

TEST_F(LongLineTest, LongChannelTextIsSentAsSeveralMessagesCutAtBlanksAndEachEchoed)
{
    Select(1);
    const std::string text = Words(400);
    ExecuteLine(session, engine::ToUtf16(text));
    const auto texts = MessageTexts(Sent(), "#a");
    ASSERT_GE(texts.size(), 5u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_LE(texts[i].size(), kUnknownMaskBudget);
        if (i + 1 < texts.size()) {
            EXPECT_GT(texts[i].size(), kUnknownMaskBudget - 40);  // cut near the limit, not early
        }
        EXPECT_FALSE(texts[i].starts_with(' ') || texts[i].ends_with(' ')) << texts[i];
    }
    EXPECT_EQ(Joined(texts, " "), text);
    ShownLines echoes;
    for (const std::string& piece : texts) echoes.emplace_back(1, "\x02<me>\x02 " + piece);
    EXPECT_EQ(Shown(), echoes);
    EXPECT_EQ(History().size(), 1u);  // one typed line
}

TEST_F(LongLineTest, TextWithoutBlanksIsCutBetweenCharacters)
{
    Select(2);
    std::string text;
    for (int i = 0; i < 300; ++i) text += i % 2 ? "\xc3\xa9" : "\xe2\x98\x83";  // é and ☃
    ExecuteLine(session, engine::ToUtf16(text));
    const auto texts = MessageTexts(Sent(), "bob");
    ASSERT_EQ(texts.size(), 2u);
    for (const std::string& piece : texts) {
        EXPECT_LE(piece.size(), kUnknownMaskBudget - 1);  // "bob" is one byte longer than "#a"
        EXPECT_TRUE(engine::IsValidUtf8(piece));
    }
    EXPECT_EQ(Joined(texts, ""), text);
}

TEST_F(LongLineTest, KnownMaskGivesTheExactBudget)
{
    Select(1);
    // Our own JOIN showed us as me!~u@h: ":me!~u@h PRIVMSG #a :" and CR LF leave 489 bytes.
    channel->nicks.push_back(std::make_shared<engine::NICK>(engine::NICK{u"me", u"~u", u"h"}));
    ExecuteLine(session, std::u16string(1000, u'x'));
    const auto texts = MessageTexts(Sent(), "#a");
    EXPECT_EQ(texts, (std::vector<std::string>{std::string(489, 'x'), std::string(489, 'x'), std::string(22, 'x')}));
}

TEST_F(LongLineTest, MaskFromOurOwnJoinGivesTheExactBudget)
{
    Select(1);
    // The names reply after our JOIN lists us without a host; the session kept the JOIN's mask.
    session->ownUser = u"~u";
    session->ownHost = u"h";
    ExecuteLine(session, std::u16string(1000, u'x'));
    const auto texts = MessageTexts(Sent(), "#a");
    EXPECT_EQ(texts, (std::vector<std::string>{std::string(489, 'x'), std::string(489, 'x'), std::string(22, 'x')}));
}

TEST_F(LongLineTest, MsgAndQuotedMessagesAreCutToo)
{
    Select(1);
    const std::string text = Words(150);
    ExecuteLine(session, u"/msg Bob " + engine::ToUtf16(text));
    const auto direct = MessageTexts(Sent(), "Bob");
    ASSERT_GE(direct.size(), 2u);
    EXPECT_EQ(Joined(direct, " "), text);
    ShownLines echoes;
    for (const std::string& piece : direct) echoes.emplace_back(1, "\x02me\x02 \xE2\x86\x92 \x02" "Bob\x02 :" + piece);
    EXPECT_EQ(Shown(), echoes);

    channel->lines.Clear();
    ExecuteLine(session, u"/quote PRIVMSG  #a  :" + engine::ToUtf16(text));
    const auto quoted = MessageTexts(Sent(), "#a");
    EXPECT_EQ(Joined(quoted, " "), text);
    EXPECT_EQ(Shown(), ShownLines{});  // raw lines have no echo
    ExecuteLine(session, u"/NOTICE  #a  :short");
    EXPECT_EQ(Sent(), Lines{"NOTICE  #a  :short"});  // one that fits goes out as it stands
}

TEST_F(LongLineTest, LongActionIsSentAsSeveralActionsAndHistoryDoesNotRepeatThem)
{
    Select(1);
    const std::string text = Words(150);
    ExecuteLine(session, u"/me " + engine::ToUtf16(text));
    std::vector<std::string> pieces;
    for (const std::string& message : MessageTexts(Sent(), "#a")) {
        ASSERT_TRUE(message.starts_with("\x01" "ACTION ") && message.ends_with("\x01")) << message;
        EXPECT_LE(message.size(), kUnknownMaskBudget);
        pieces.push_back(message.substr(8, message.size() - 9));
    }
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(Joined(pieces, " "), text);
    ShownLines echoes;
    for (const std::string& piece : pieces) echoes.emplace_back(1, "* \x02me\x02 " + piece);
    EXPECT_EQ(Shown(), echoes);
    // The server's history gives our own actions back; they were shown already.
    const engine::Message echoed =
        engine::ParseLine(":me!u@h PRIVMSG #a :\x01" "ACTION " + pieces.back() + "\x01");
    EXPECT_FALSE(channel->historyGap.IsNew(echoed, engine::LineTime{}, true));
}

struct RefusedCase {
    const char* name;
    std::u16string input;
    std::size_t wireBytes;
};

class RefusedLineTest : public test::SessionFixture, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLineTest, IsNotSentAndTheWindowSaysWhy)
{
    Select(2);
    ExecuteLine(session, GetParam().input);
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(Shown(), (ShownLines{{2, "\x03" "04Not sent: the line is " + std::to_string(GetParam().wireBytes) +
                                           " bytes long, the server takes at most 512."}}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLineTest,
    testing::Values(RefusedCase{"HugeNick", u"/nick " + std::u16string(10000, u'n'), 10007},
                    RefusedCase{"LongMode", u"/MODE #a +b " + std::u16string(600, u'm'), 613},
                    RefusedCase{"CtcpIsNeverCut", u"/ctcp Bob " + std::u16string(600, u'v'), 617}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::commands
