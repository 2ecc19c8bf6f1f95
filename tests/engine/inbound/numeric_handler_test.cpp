// HandleNumeric: registration, message of the day, topics, names, nick retry and channel list.
#include "engine/inbound/numeric_handler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "inbound_handler_fixture.h"

namespace parlix::engine {
namespace {

const std::vector<std::string> kJoined = {"> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :@amy +bob me",
                                          ":srv 366 me #c :End of /NAMES list."};
const std::string kJoinedModel = "me sel=1 | #c C {@amy,+bob,me}";
std::vector<std::string> Plus(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

const std::vector<std::string> kFirstList = {":srv 321 me Channel :Users  Name", ":srv 322 me #old 3 :old",
                                             ":srv 323 me :End of /LIST"};

std::string Blanks(std::size_t count)
{
    return std::string(count, ' ');
}

class NumericHandlerTest : public testing::TestWithParam<HandlerCase> {};

TEST_P(NumericHandlerTest, AppliesReply)
{
    InboundFixture f;
    RunHandlerCase(f, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Registration, NumericHandlerTest,
    testing::Values(
        HandlerCase{"WelcomeTakesServerNickAndIsShownRaw", {}, {":srv 001 me_ :Welcome to  the net"}, "me_ sel=0",
                    {"*> :srv 001 me_ :Welcome to  the net"}, {}},
        HandlerCase{"WelcomeWithEmptyNickKeepsOwnNick", {}, {":srv 001 :"}, "me sel=0", {"*> :srv 001 :"}, {}},
        HandlerCase{"UnlistedNumericShownExactly", {}, {":srv 002 me :Your host is srv", ":srv 999 x"}, "me sel=0",
                    {"*> :srv 002 me :Your host is srv", "*> :srv 999 x"}, {}},
        HandlerCase{"NickInUseAfterRegistrationOnlyShown", {":srv 001 me :hi"},
                    {":srv 433 me other :Nickname is already in use"}, "me sel=0",
                    {"*> :srv 433 me other :Nickname is already in use"}, {}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    MessageOfTheDay, NumericHandlerTest,
    testing::Values(
        HandlerCase{"BlockOfLinesBetweenRules", {},
                    {":srv 375 me :- srv MOTD", ":srv 372 me :- line one", ":srv 372 me :-  two", ":srv 376 me :End"},
                    "me sel=0", {"*> \x15\x02\r\n\x15\x01- line one\r\n-  two\r\n\x15\x01\r\n\x15\x02\r\n"}, {}},
        HandlerCase{"EndWithoutLinesShowsOnlyCodes", {}, {":srv 375 me :start", ":srv 376 me :End"}, "me sel=0",
                    {"*> \x15\x01\r\n\x15\x02\r\n"}, {}},
        HandlerCase{"LineWithoutStartAddsToEarlierBlock", {":srv 375 me :s", ":srv 372 me :a", ":srv 376 me :e"},
                    {":srv 372 me :b", ":srv 376 me :e"}, "me sel=0",
                    {"*> \x15\x02\r\n\x15\x01" "a\r\n\x15\x01\r\n\x15\x02\r\nb\r\n\x15\x01\r\n\x15\x02\r\n"}, {}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    TopicAndNames, NumericHandlerTest,
    testing::Values(
        HandlerCase{"TopicReplySetsTopic", kJoined, {":srv 332 me #c :the  topic"}, kJoinedModel + " (the  topic)", {},
                    {}},
        HandlerCase{"TopicReplyForOtherOrTooShortIgnored", kJoined, {":srv 332 me #x :t", ":srv 332 me :t"},
                    kJoinedModel, {}, {}},
        HandlerCase{"TwoNamesRepliesMakeOneSortedList", {"> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :zed +bob", ":srv 353 me = #c :@amy me Dave .owner %half",
                     ":srv 366 me #c :End"},
                    "me sel=1 | #c C {.owner,@amy,%half,+bob,Dave,me,zed}", {}, {}},
        HandlerCase{"NamesAfterOtherReplyReplaceList", kJoined, {":srv 353 me = #c :carl me", ":srv 366 me #c :End"},
                    "me sel=1 | #c C {carl,me}", {}, {}},
        HandlerCase{"BlankRunsInNamesMakeNoEmptyMember", {"> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :b  a ", ":srv 366 me #c :End"}, "me sel=1 | #c C {a,b}", {}, {}},
        HandlerCase{"NamesRepliesTooShortShownRaw", kJoined, {":srv 353 me #c", ":srv 366 me"}, kJoinedModel,
                    {"*> :srv 353 me #c", "*> :srv 366 me"}, {}},
        HandlerCase{"BareNamesForTwoChannelsFillsEachOnce",
                    Plus(kJoined, {"> JOIN #d", ":me!u@h JOIN #d", ":srv 353 me = #d :me bob", ":srv 366 me #d :End"}),
                    {":srv 353 me = #other :x y", ":srv 353 me = #c :me amy", ":srv 353 me = #d :me +bob carl",
                     ":srv 353 me * * :lonely", ":srv 366 me * :End of NAMES list"},
                    "me sel=2 | #c C {amy,me} | #d C {+bob,carl,me}", {}, {}},
        HandlerCase{"NamesForChannelWithoutWindowIgnored", kJoined,
                    {":srv 353 me = #x :a b", ":srv 366 me #x :End"}, kJoinedModel, {}, {}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    ChannelList, NumericHandlerTest,
    testing::Values(
        HandlerCase{"ListOpensWindowWithPaddedColumns", {},
                    {":srv 321 me Channel :Users  Name", ":srv 322 me #abcdefghijk 7 :Topic one",
                     ":srv 322 me #x 1234 :", ":srv 322 me #abcdefghijklmnopqrstuvwxyz12345 -2 :long",
                     ":srv 323 me :End of /LIST"},
                    "me sel=1 | ChannelList Q",
                    {"*> :srv 323 me :End of /LIST",
                     "ChannelList> \x15\x01" "007 \x02 #abcdefghijk \x02 " + Blanks(18) + "Topic one\r\n" +
                         "1234 \x02 #x \x02 " + Blanks(28) + "\r\n" +
                         "-02 \x02 #abcdefghijklmnopqrstuvwxyz12345 \x02 long\r\n\x15\x01"},
                    {}},
        HandlerCase{"NextListStartsAfresh", kFirstList,
                    {":srv 321 me Channel :Users  Name", ":srv 322 me #new 12 :fresh", ":srv 323 me :End of /LIST"},
                    "me sel=1 | ChannelList Q",
                    {"*> :srv 323 me :End of /LIST",
                     "ChannelList> \x15\x01" "012 \x02 #new \x02 " + Blanks(26) + "fresh\r\n\x15\x01"},
                    {}},
        HandlerCase{"EmptyOrMalformedListOnlyShownRaw", {},
                    {":srv 321 me Channel :Users  Name", ":srv 322 me #a", ":srv 323 me :End of /LIST"}, "me sel=0",
                    {"*> :srv 323 me :End of /LIST"}, {}}),
    CaseName);

TEST(NumericBounds, MessageOfTheDayKeepsItsFirstMebibyteAndSaysTheRestWasLeftOut)
{
    InboundFixture f;
    const std::string text(1000, 'm');
    std::vector<std::string> lines = {":srv 375 me :- srv MOTD"};
    for (int i = 0; i < 1100; ++i) lines.push_back(":srv 372 me :" + std::to_string(i % 10) + text);
    lines.push_back(":srv 376 me :End");
    f.StartRecording();
    f.Feed(lines);
    ASSERT_EQ(f.session->lines.Size(), 1u);
    const std::string_view shown = f.session->lines.TextUtf8(0);
    const std::string note = "\xe2\x80\xa6 (the rest of the message of the day was left out)\r\n";
    const std::string closing = "\x15\x01\r\n\x15\x02\r\n";
    // Whole lines are kept, in order, as many as fit in the limit after the 6 bytes of codes.
    const std::string header = "\x15\x02\r\n\x15\x01";
    const std::size_t fit = (SERVER::kMaxMotdBytes - header.size()) / (text.size() + 3);
    std::string kept = header;
    for (std::size_t i = 0; i < fit; ++i) kept += std::to_string(i % 10) + text + "\r\n";
    EXPECT_EQ(shown, kept + note + closing);

    // Further lines without a new start stay left out; a new start collects afresh.
    f.StartRecording();
    f.Feed({":srv 372 me :late", ":srv 376 me :End", ":srv 375 me :s", ":srv 372 me :fresh", ":srv 376 me :End"});
    ASSERT_EQ(f.session->lines.Size(), 2u);
    EXPECT_EQ(f.session->lines.TextUtf8(0).find("late"), std::string_view::npos);
    EXPECT_EQ(f.session->lines.TextUtf8(1), "\x15\x02\r\n\x15\x01" "fresh\r\n" + closing);
}

TEST(NumericBounds, ChannelListKeepsTheFirstHundredThousandEntriesAndCountsTheRest)
{
    InboundFixture f;
    const std::size_t total = SERVER::kMaxChannelListEntries + 5;
    std::vector<std::string> lines = {":srv 321 me Channel :Users  Name"};
    lines.reserve(total + 2);
    for (std::size_t i = 0; i < total; ++i) lines.push_back(":srv 322 me #c" + std::to_string(i) + " 1 :t");
    lines.push_back(":srv 323 me :End of /LIST");
    f.Feed(lines);
    ASSERT_EQ(f.session->windows.size(), 1u);
    const auto& list = f.session->windows[0]->lines;
    ASSERT_EQ(list.Size(), 1u);
    const std::string_view text = list.TextUtf8(0);
    EXPECT_NE(text.find("#c99999 "), std::string_view::npos);
    EXPECT_EQ(text.find("#c100000 "), std::string_view::npos);
    EXPECT_TRUE(text.ends_with("t\r\n\xe2\x80\xa6 5 more channels were left out\r\n\x15\x01")) << text.substr(text.size() - 80);

    // The next list starts its count afresh.
    f.Feed({":srv 321 me Channel :Users  Name", ":srv 322 me #one 2 :x", ":srv 323 me :End of /LIST"});
    EXPECT_EQ(list.TextUtf8(1), "\x15\x01" "002 \x02 #one \x02 " + Blanks(26) + "x\r\n\x15\x01");
}

// The channel list is bounded in bytes too: each topic to its first 1,000 bytes, the whole list
// to about 32 MiB, the rest counted in the "left out" line.
struct ListBytesCase {
    const char* name;
    std::size_t replies;
    std::size_t channelBytes;  // each reply's channel: "#", its number, then "n" up to this size
    std::string topic;
    std::string keptTopic;  // every listed entry's topic as kept
    std::size_t listed;
};

void PrintTo(const ListBytesCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChannelListBytesTest : public testing::TestWithParam<ListBytesCase> {};

TEST_P(ChannelListBytesTest, KeepsWhatFitsAndCountsTheRest)
{
    const ListBytesCase& c = GetParam();
    InboundFixture f;
    f.Feed({":srv 321 me Channel :Users  Name"});
    for (std::size_t i = 0; i < c.replies; ++i) {
        std::string channel = "#" + std::to_string(i);
        if (channel.size() < c.channelBytes) channel.append(c.channelBytes - channel.size(), 'n');
        f.Feed({":srv 322 me " + channel + " 5 :" + c.topic});
    }
    ASSERT_EQ(f.session->channelList.size(), c.listed);
    for (const ChannelListEntry& entry : f.session->channelList) ASSERT_EQ(entry.topic, c.keptTopic);
    EXPECT_LE(f.session->channelListBytes, SERVER::kMaxChannelListBytes);
    f.Feed({":srv 323 me :End of /LIST"});
    ASSERT_EQ(f.session->windows.size(), 1u);
    const std::string_view shown = f.session->windows[0]->lines.TextUtf8(0);
    const std::string leftOut = std::to_string(c.replies - c.listed) + " more channels were left out";
    EXPECT_EQ(shown.find(leftOut) != std::string_view::npos, c.replies > c.listed);
}

const std::string kTopicOfTheBound(SERVER::kMaxChannelListTopicBytes, 't');
const std::string kMebibyte(1 << 20, 'x');

INSTANTIATE_TEST_SUITE_P(
    Bounds, ChannelListBytesTest,
    testing::Values(
        ListBytesCase{"ATopicOfTheBoundIsKeptWhole", 1, 4, kTopicOfTheBound, kTopicOfTheBound, 1},
        ListBytesCase{"ALongerTopicIsCutAndMarked", 1, 4, kTopicOfTheBound + "x", kTopicOfTheBound + "\xe2\x80\xa6", 1},
        ListBytesCase{"ACutNeverSplitsACharacter", 1, 4, kTopicOfTheBound.substr(1) + "\xc3\xa9x",
                      kTopicOfTheBound.substr(1) + "\xe2\x80\xa6", 1},
        ListBytesCase{"MebibyteTopicsAreListedCut", 40, 4, kMebibyte, std::string(SERVER::kMaxChannelListTopicBytes, 'x') + "\xe2\x80\xa6", 40},
        // 32 names of a mebibyte and their records pass 32 MiB.
        ListBytesCase{"MebibyteNamesFillTheListAt32MiB", 40, 1 << 20, "t", "t", 31}),
    [](const testing::TestParamInfo<ListBytesCase>& info) { return std::string(info.param.name); });

TEST(NumericNickInUse, EachCollisionDuringRegistrationTriesNewRandomNick)
{
    InboundFixture f;
    f.StartRecording();
    f.Feed({":srv 433 * me :Nickname is already in use", ":srv 433 * nick1 :Nickname is already in use"});
    const std::vector<std::string> sent = f.SentSince();
    ASSERT_EQ(sent.size(), 2u);
    const std::regex retry("NICK (nick[1-9][0-9]{5})");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(sent[1], match, retry)) << sent[1];
    EXPECT_TRUE(std::regex_match(sent[0], retry)) << sent[0];
    EXPECT_EQ(ToUtf8(f.session->Identity().nick), match[1].str());
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{Codes("*> {K}NICK: ") + sent[0].substr(5),
                                                   Codes("*> {K}NICK: ") + match[1].str()}));
}

TEST(NumericRegistration, ConnectionStateAnnouncedOnlyWhenItChanges)
{
    InboundFixture f;
    std::vector<std::string> raised;
    f.page.SetPropertyChanged([&](std::string_view name) { raised.emplace_back(name); });
    f.Feed({":srv 001 me :Welcome", ":srv 375 me :s", ":srv 376 me :End"});
    EXPECT_EQ(f.session->registration.load(), 2);
    EXPECT_EQ(raised, (std::vector<std::string>{"Sev", "ShowReconnectButton", "ShowDisconnectButton"}));

    InboundFixture g;
    g.Feed({":srv 376 me :End"});
    EXPECT_EQ(g.session->registration.load(), 2);
}

TEST(NumericStartupCommands, RunOnceAtFirstEndOfMotdOfTheSessionObject)
{
    InboundFixture f;
    f.session->startupCommands = u"JOIN #a\r\n\r\t\r/msg x hi  \t\r";
    f.Feed({":srv 001 me :hi"});
    EXPECT_TRUE(f.hooks.startup.empty());
    f.Feed({":srv 376 me :End"});
    EXPECT_EQ(f.hooks.startup, (std::vector<std::string>{"JOIN #a", "/msg x hi  "}));

    // A later end of MOTD, on this or a new connection of the same session, runs nothing.
    f.session->registration = 1;
    f.Feed({":srv 376 me :End", ":srv 376 me :End"});
    EXPECT_EQ(f.hooks.startup.size(), 2u);
}

TEST(NumericStartupCommands, SplitCutsAtCarriageReturnAndTrims)
{
    EXPECT_EQ(SplitStartupCommands(u"a\rb"), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(SplitStartupCommands(u"\t a b \n\r\r\n\t"), (std::vector<std::u16string>{u" a b "}));
    EXPECT_EQ(SplitStartupCommands(u"only\nline feeds\n"), (std::vector<std::u16string>{u"only\nline feeds"}));
    EXPECT_TRUE(SplitStartupCommands(u"").empty());
}

}  // namespace
}  // namespace parlix::engine
