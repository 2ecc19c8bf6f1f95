// HandleNumeric: registration, message of the day, topics, names, nick retry and channel list.
#include "engine/inbound/numeric_handler.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "inbound_handler_fixture.h"
#include "settings/identity.h"

namespace parlix::engine {
namespace {

// The local date and time the replies show for seconds since 1970.
std::string LocalTime(std::time_t seconds)
{
    std::tm local{};
    // The expected text uses the time zone of the machine running the test, so a reply time such
    // as 1700000000 needs no fixed zone in the expected lines; the cases hold as long as the
    // handler formats in local time too.
    localtime_r(&seconds, &local);
    // The format gives 19 characters for a four-digit year, plus the closing null, so 32 bytes
    // leave room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Setup shared by many cases: our own JOIN, the server's echo of it, one names reply and its end.
// Because the 366 is already behind us, the WHO that follows the first end of names has been sent
// during the setup, and cases starting from here expect no WHO among the sent lines.
const std::vector<std::string> kJoined = {"> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :@amy +bob me",
                                          ":srv 366 me #c :End of /NAMES list."};
// The window state after kJoined: our nick, the selected window (sel=0 is the state with no window
// open), then each window with its members. Members stand by rank and then by name, which is why
// @amy comes before +bob and both before me.
const std::string kJoinedModel = "me sel=1 | #c C {@amy,+bob,me}";
// Takes the first list by value, so a shared constant such as kJoined is copied and extended
// without changing it for the other cases.
std::vector<std::string> Plus(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// A complete list with the single entry #old. It serves as setup for the case that a second list
// must not carry over entries of the first.
const std::vector<std::string> kFirstList = {":srv 321 me Channel :Users  Name", ":srv 322 me #old 3 :old",
                                             ":srv 323 me :End of /LIST"};

// Pads the name column of the channel list, which is 30 characters wide: #x has 2 characters and
// needs 28 blanks, #abcdefghijk has 12 and needs 18. A name longer than 30, such as the one with
// 32 characters, gets no padding and pushes its topic to the right.
std::string Blanks(std::size_t count)
{
    return std::string(count, ' ');
}

// One test body for all tables below. A row gives, in this order, the case name, the lines fed as
// setup, the lines under test, the expected window state, the lines expected to be shown and the
// lines expected to be sent. What the setup itself shows or sends is not part of the expectation.
class NumericHandlerTest : public testing::TestWithParam<HandlerCase> {};

TEST_P(NumericHandlerTest, AppliesReply)
{
    // Each row gets its own fixture, so nicks, windows and half-collected replies never pass from
    // one case to the next.
    InboundFixture f;
    RunHandlerCase(f, GetParam());
}

// The nick in 001 replaces ours, since the server may have registered us under another one; an
// empty nick there is ignored. Greetings and counts lose their prefix and nick, while a reply with
// nothing left after the nick, such as ":srv 266 me", is shown raw. After 001 a 433 answers a nick
// change the user asked for, so no other nick is tried and nothing is sent.
INSTANTIATE_TEST_SUITE_P(
    Registration, NumericHandlerTest,
    testing::Values(
        HandlerCase{"WelcomeTakesServerNickAndShowsItsWords", {}, {":srv 001 me_ :Welcome to  the net"}, "me_ sel=0",
                    {"*> Welcome to  the net"}, {}},
        HandlerCase{"GreetingAndUserCountsWithoutPrefixAndNick", {},
                    {":srv 002 me :Your host is srv", ":srv 004 me srv ngircd-26 abc defg",
                     ":srv 251 me :There are 5 users", ":srv 252 me 2 :operator(s) online", ":srv 266 me"},
                    "me sel=0",
                    {"*> Your host is srv", "*> srv ngircd-26 abc defg", "*> There are 5 users",
                     "*> 2 operator(s) online", "*> :srv 266 me"},
                    {}},
        HandlerCase{"WelcomeWithEmptyNickKeepsOwnNick", {}, {":srv 001 :"}, "me sel=0", {"*> :srv 001 :"}, {}},
        HandlerCase{"UnlistedNumericShownExactly", {}, {":srv 371 me :Server info", ":srv 999 x"}, "me sel=0",
                    {"*> :srv 371 me :Server info", "*> :srv 999 x"}, {}},
        HandlerCase{"NickInUseAfterRegistrationOnlyShown", {":srv 001 me :hi"},
                    {":srv 433 me other :Nickname is already in use"}, "me sel=0",
                    {"*> :srv 433 me other :Nickname is already in use"}, {}}),
    CaseName);

// The opening codes come with the first 372, not with 375: a block without text lines shows the
// closing codes alone. The text of 375 and 376 is not shown. Since 376 does not empty the
// collected block, a 372 without a new 375 is added behind the earlier text and its closing codes.
// The literal is split before "a" because a hex escape would otherwise swallow the letter as a
// further digit.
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

// Names from several 353 replies gather until 366, and the first 353 after a finished list starts
// a new one. In the sorted example the count is 7 users and 2 operators: .owner and @amy count as
// operators, %half does not. A 366 for "*" ends the lists of all channels at once, without showing
// counts. A 332 for a channel without a window is dropped, whereas a 333 for one is shown raw.
INSTANTIATE_TEST_SUITE_P(
    TopicAndNames, NumericHandlerTest,
    testing::Values(
        HandlerCase{"TopicReplySetsTopicAndShowsIt", kJoined, {":srv 332 me #c :the  topic"},
                    kJoinedModel + " (the  topic)", {"#c> {K} ⎈ Topic: the  topic"}, {}},
        HandlerCase{"WhoSetTheTopicAndWhenInTheChannel", kJoined,
                    {":srv 333 me #c amy!a@host 1700000000", ":srv 333 me #c amy notanumber"}, kJoinedModel,
                    {"#c> {K} ⎈ Topic set by amy on " + LocalTime(1700000000), "#c> {K} ⎈ Topic set by amy on notanumber"},
                    {}},
        HandlerCase{"WhoSetTheTopicOfAnotherChannelShownRaw", kJoined, {":srv 333 me #x amy 1", ":srv 333 me #c"},
                    kJoinedModel, {"*> :srv 333 me #x amy 1", "*> :srv 333 me #c"}, {}},
        HandlerCase{"TopicReplyForOtherOrTooShortIgnored", kJoined, {":srv 332 me #x :t", ":srv 332 me :t"},
                    kJoinedModel, {}, {}},
        HandlerCase{"TwoNamesRepliesMakeOneSortedList", {"> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :zed +bob", ":srv 353 me = #c :@amy me Dave .owner %half",
                     ":srv 366 me #c :End"},
                    "me sel=1 | #c C {.owner,@amy,%half,+bob,Dave,me,zed}", {"#c> {K} ⎈ 7 users, 2 operators"}, {"WHO #c"}},
        HandlerCase{"NamesAfterOtherReplyReplaceList", kJoined, {":srv 353 me = #c :carl me", ":srv 366 me #c :End"},
                    "me sel=1 | #c C {carl,me}", {"#c> {K} ⎈ 2 users, 0 operators"}, {}},
        HandlerCase{"BlankRunsInNamesMakeNoEmptyMember", {"> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :b  a ", ":srv 366 me #c :End"}, "me sel=1 | #c C {a,b}", {"#c> {K} ⎈ 2 users, 0 operators"}, {"WHO #c"}},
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

// Entries are held back until 323, which opens the window and adds the whole list as one line.
// User counts are padded to three places including the sign, so 7 becomes 007, -2 becomes -02 and
// 1234 stays. A 322 without a user count gives no entry, and a list without entries opens no
// window. A second list goes to the window of the first.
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

// Replies a user meets daily: the raw line stays in the server window, and the window the reply
// is about (else the one the user is in) says it in words.
INSTANTIATE_TEST_SUITE_P(
    RepliesInWords, NumericHandlerTest,
    testing::Values(
        HandlerCase{"CannotSendIsToldBelowTheRefusedMessage", kJoined, {":srv 404 me #c :Cannot send to channel"},
                    kJoinedModel,
                    {"*> :srv 404 me #c :Cannot send to channel", "#c> \x03" "04 ⎈ (not delivered: Cannot send to channel)"},
                    {}},
        HandlerCase{"NoSuchNickToldInItsQueryElseWhereTheUserIs",
                    Plus(kJoined, {":zed!z@h PRIVMSG me :hi"}),
                    {":srv 401 me zed :No such nick/channel", ":srv 401 me ann :No such nick/channel"},
                    kJoinedModel + " | zed Q",
                    {"*> :srv 401 me zed :No such nick/channel", "*> :srv 401 me ann :No such nick/channel",
                     "#c> \x03" "04 ⎈ No such nick or channel: ann", "zed> \x03" "04 ⎈ No such nick or channel: zed"},
                    {}},
        HandlerCase{"JoinRefusalsNameTheChannel", kJoined,
                    {":srv 471 me #full :Cannot join channel (+l)", ":srv 473 me #inv :Cannot join channel (+i)",
                     ":srv 474 me #ban :Cannot join channel (+b)", ":srv 475 me #key :Cannot join channel (+k)",
                     ":srv 405 me #many :You have joined too many channels"},
                    kJoinedModel,
                    {"*> :srv 471 me #full :Cannot join channel (+l)", "*> :srv 473 me #inv :Cannot join channel (+i)",
                     "*> :srv 474 me #ban :Cannot join channel (+b)", "*> :srv 475 me #key :Cannot join channel (+k)",
                     "*> :srv 405 me #many :You have joined too many channels",
                     "#c> \x03" "04 ⎈ Cannot join #full (the channel is full)",
                     "#c> \x03" "04 ⎈ Cannot join #inv (invitation only)",
                     "#c> \x03" "04 ⎈ Cannot join #ban (you are banned)",
                     "#c> \x03" "04 ⎈ Cannot join #key (wrong channel key)",
                     "#c> \x03" "04 ⎈ Cannot join #many (you have joined too many channels)"},
                    {}},
        HandlerCase{"CommandErrorsNameTheCommandOrNick", {},
                    {":srv 461 me JOIN :Not enough parameters", ":srv 421 me FOO :Unknown command",
                     ":srv 432 me bad* :Erroneous nickname", ":srv 436 me amy :Nickname collision"},
                    "me sel=0",
                    {"*> :srv 461 me JOIN :Not enough parameters", "*> \x03" "04 ⎈ JOIN: not enough parameters",
                     "*> :srv 421 me FOO :Unknown command", "*> \x03" "04 ⎈ FOO: unknown command",
                     "*> :srv 432 me bad* :Erroneous nickname", "*> \x03" "04 ⎈ bad*: this nick is not valid",
                     "*> :srv 436 me amy :Nickname collision",
                     "*> \x03" "04 ⎈ amy: nick collision, the server refused the nick"},
                    {}},
        HandlerCase{"ChannelErrorsInTheChannel", kJoined,
                    {":srv 482 me #c :You're not channel operator", ":srv 442 me #c :You're not on that channel",
                     ":srv 478 me #c b :Channel ban list is full", ":srv 477 me #c :You need a registered nick",
                     ":srv 403 me #c :No such channel"},
                    kJoinedModel,
                    {"*> :srv 482 me #c :You're not channel operator", "*> :srv 442 me #c :You're not on that channel",
                     "*> :srv 478 me #c b :Channel ban list is full", "*> :srv 477 me #c :You need a registered nick",
                     "*> :srv 403 me #c :No such channel",
                     "#c> \x03" "04 ⎈ You are not a channel operator in #c", "#c> \x03" "04 ⎈ You are not on #c",
                     "#c> \x03" "04 ⎈ The list for b is full in #c", "#c> \x03" "04 ⎈ You need a registered nick for #c",
                     "#c> \x03" "04 ⎈ No such channel: #c"},
                    {}},
        HandlerCase{"AwayAndInvitingReplies", kJoined,
                    {":srv 301 me amy :at lunch", ":srv 305 me :You are no longer marked as being away",
                     ":srv 306 me :You have been marked as being away", ":srv 341 me zed #c"},
                    "me sel=1 | #c C {@amy~at lunch,+bob,me~}",
                    {"*> :srv 301 me amy :at lunch", "*> :srv 305 me :You are no longer marked as being away",
                     "*> :srv 306 me :You have been marked as being away", "*> :srv 341 me zed #c",
                     "#c> \x03" "04 ⎈ amy is away: at lunch", "#c> \x03" "04 ⎈ You are no longer marked as away",
                     "#c> \x03" "04 ⎈ You have been marked as away", "#c> \x03" "04 ⎈ Inviting zed to #c"},
                    {}},
        // A WHO's flags say who is gone (G) or here (H); a reason known from 301 stays while gone.
        // The join asked the first WHO itself, so its answer stays out of view up to its end.
        HandlerCase{"WhoFlagsMarkAwayAndBack", Plus(kJoined, {":srv 301 me amy :at lunch"}),
                    {":srv 352 me #c a h srv amy G@ :0 Amy", ":srv 352 me #c b h srv bob G+ :0 Bob",
                     ":srv 352 me #c b h srv bob H+ :0 Bob", ":srv 352 me #c z h srv zed G :0 Zed",
                     ":srv 315 me #c :End of WHO list", ":srv 352 me #c b h srv bob G+ :0 Bob",
                     ":srv 315 me #c :End of WHO list"},
                    "me sel=1 | #c C {@amy~at lunch,+bob~,me}",
                    {"*> :srv 352 me #c b h srv bob G+ :0 Bob", "*> :srv 315 me #c :End of WHO list"},
                    {}},
        HandlerCase{"ChannelModesAndCreationTime", kJoined,
                    {":srv 324 me #c +ntl 10", ":srv 329 me #c 1700000000"}, kJoinedModel,
                    {"*> :srv 324 me #c +ntl 10", "*> :srv 329 me #c 1700000000", "#c> {K} ⎈ Modes of #c : +ntl 10",
                     "#c> {K} ⎈ #c was created on " + LocalTime(1700000000)},
                    {}},
        HandlerCase{"WhoisIsOneBlockWhereTheUserIs", kJoined,
                    {":srv 311 me amy a host.example * :Amy Pond", ":srv 312 me amy irc.example :The server",
                     ":srv 313 me amy :is an IRC operator", ":srv 317 me amy 93784 1700000000 :seconds idle, signon",
                     ":srv 319 me amy :@#c +#d", ":srv 330 me amy amyaccount :is logged in as",
                     ":srv 338 me amy 10.0.0.1 :actually using host", ":srv 671 me amy :is using a secure connection",
                     ":srv 276 me amy :has client certificate fingerprint ab12cd", ":srv 318 me amy :End of /WHOIS list."},
                    kJoinedModel,
                    {"*> :srv 311 me amy a host.example * :Amy Pond", "*> :srv 312 me amy irc.example :The server",
                     "*> :srv 313 me amy :is an IRC operator", "*> :srv 317 me amy 93784 1700000000 :seconds idle, signon",
                     "*> :srv 319 me amy :@#c +#d", "*> :srv 330 me amy amyaccount :is logged in as",
                     "*> :srv 338 me amy 10.0.0.1 :actually using host", "*> :srv 671 me amy :is using a secure connection",
                     "*> :srv 276 me amy :has client certificate fingerprint ab12cd", "*> :srv 318 me amy :End of /WHOIS list.",
                     "#c> {K} [amy] a@host.example (real name: Amy Pond)", "#c> {K} [amy] connected to irc.example (The server)",
                     "#c> {K} [amy] is an IRC operator",
                     "#c> {K} [amy] idle for 1 d 2 h 3 min 4 s, signed on " + LocalTime(1700000000),
                     "#c> {K} [amy] channels: @#c +#d", "#c> {K} [amy] logged in as amyaccount",
                     "#c> {K} [amy] connects from 10.0.0.1", "#c> {K} [amy] uses a secure connection",
                     "#c> {K} [amy] certificate fingerprint: ab12cd", "#c> {K} [amy] end of WHOIS"},
                    {}},
        HandlerCase{"WhoisIdleUnderADayAndWithoutSignOn", {}, {":srv 317 me amy 59 :seconds idle", ":srv 317 me amy x"},
                    "me sel=0",
                    {"*> :srv 317 me amy 59 :seconds idle", "*> {K} [amy] idle for 0 h 0 min 59 s, signed on ?",
                     "*> :srv 317 me amy x"},
                    {}},
        HandlerCase{"TooShortRepliesOnlyRaw", kJoined, {":srv 404 me", ":srv 401 me", ":srv 301 me amy", ":srv 324 me #c"},
                    kJoinedModel, {"*> :srv 404 me", "*> :srv 401 me", "*> :srv 301 me amy", "*> :srv 324 me #c"}, {}}),
    CaseName);

TEST(NumericBounds, MessageOfTheDayKeepsItsFirstMebibyteAndSaysTheRestWasLeftOut)
{
    InboundFixture f;
    const std::string text(1000, 'm');
    std::vector<std::string> lines = {":srv 375 me :- srv MOTD"};
    // The leading digit runs from 0 to 9 and starts again, so a lost, doubled or swapped line
    // changes the expected text. Each line takes 1 + 1000 bytes plus \r\n, 1003 in all.
    for (int i = 0; i < 1100; ++i) lines.push_back(":srv 372 me :" + std::to_string(i % 10) + text);
    lines.push_back(":srv 376 me :End");
    f.StartRecording();
    f.Feed(lines);
    // The whole message is a single entry of the server window, however many 372 replies it came
    // in.
    ASSERT_EQ(f.session->lines.Size(), 1u);
    const std::string_view shown = f.session->lines.TextUtf8(0);
    // The note begins with the UTF-8 bytes of an ellipsis. It stands behind the last kept line and
    // before the closing codes, so the block is closed properly even when it was cut.
    const std::string note = "\xe2\x80\xa6 (the rest of the message of the day was left out)\r\n";
    const std::string closing = "\x15\x01\r\n\x15\x02\r\n";
    // Whole lines are kept, in order, as many as fit in the limit after the 6 bytes of codes.
    const std::string header = "\x15\x02\r\n\x15\x01";
    // The division rounds down because a line that does not fit whole is dropped rather than cut.
    // With a limit of 1,048,576 bytes this is 1,048,570 / 1003 = 1045 lines, so 55 of the 1100 are
    // left out. The note and the closing codes are not counted against the limit here.
    const std::size_t fit = (SERVER::kMaxMotdBytes - header.size()) / (text.size() + 3);
    std::string kept = header;
    for (std::size_t i = 0; i < fit; ++i) kept += std::to_string(i % 10) + text + "\r\n";
    EXPECT_EQ(shown, kept + note + closing);

    // Further lines without a new start stay left out; a new start collects afresh.
    f.StartRecording();
    f.Feed({":srv 372 me :late", ":srv 376 me :End", ":srv 375 me :s", ":srv 372 me :fresh", ":srv 376 me :End"});
    ASSERT_EQ(f.session->lines.Size(), 2u);
    // "late" is short enough for the few hundred bytes that remained below the limit, yet it must
    // not appear: once a line has been left out, later ones are too, or the text would have a gap
    // in its middle. Only a 375 lifts this.
    EXPECT_EQ(f.session->lines.TextUtf8(0).find("late"), std::string_view::npos);
    EXPECT_EQ(f.session->lines.TextUtf8(1), "\x15\x02\r\n\x15\x01" "fresh\r\n" + closing);
}

TEST(NumericBounds, ChannelListKeepsTheFirstHundredThousandEntriesAndCountsTheRest)
{
    InboundFixture f;
    // Five more than the limit, so the count in the closing line is known to be 5.
    const std::size_t total = SERVER::kMaxChannelListEntries + 5;
    std::vector<std::string> lines = {":srv 321 me Channel :Users  Name"};
    // The two extra places are for the 321 before the entries and the 323 after them.
    lines.reserve(total + 2);
    for (std::size_t i = 0; i < total; ++i) lines.push_back(":srv 322 me #c" + std::to_string(i) + " 1 :t");
    lines.push_back(":srv 323 me :End of /LIST");
    f.Feed(lines);
    ASSERT_EQ(f.session->windows.size(), 1u);
    // A reference and not a copy, so the check after the second list sees the line that list adds
    // to the same window.
    const auto& list = f.session->windows[0]->lines;
    ASSERT_EQ(list.Size(), 1u);
    const std::string_view text = list.TextUtf8(0);
    // Numbering starts at 0, so #c99999 is the hundred-thousandth entry and the last one kept. The
    // blank after the name makes the search match the whole name and not the beginning of a longer
    // one.
    EXPECT_NE(text.find("#c99999 "), std::string_view::npos);
    EXPECT_EQ(text.find("#c100000 "), std::string_view::npos);
    // The last row is followed directly by the count of what was left out, and the closing codes
    // still come at the very end.
    EXPECT_TRUE(text.ends_with("t\r\n\xe2\x80\xa6 5 more channels were left out\r\n\x15\x01")) << text.substr(text.size() - 80);

    // The next list starts its count afresh.
    f.Feed({":srv 321 me Channel :Users  Name", ":srv 322 me #one 2 :x", ":srv 323 me :End of /LIST"});
    // Index 1 is the second list in the same window. The exact comparison also proves that neither
    // the old entries nor the old count of 5 come back.
    EXPECT_EQ(list.TextUtf8(1), "\x15\x01" "002 \x02 #one \x02 " + Blanks(26) + "x\r\n\x15\x01");
}

// The channel list is bounded in bytes too: each topic to its first 1,000 bytes, the whole list
// to about 32 MiB, the rest counted in the "left out" line.
struct ListBytesCase {
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits and underscores.
    const char* name;
    // How many 322 replies are fed, one after another.
    std::size_t replies;
    std::size_t channelBytes;  // each reply's channel: "#", its number, then "n" up to this size
    // The topic as the server sends it, before any cut.
    std::string topic;
    std::string keptTopic;  // every listed entry's topic as kept
    // How many entries must be kept; replies minus this is the number the closing line has to
    // name.
    std::size_t listed;
};

// GoogleTest finds this through the namespace of the type, so it has to stay beside the struct.
// Without it a failing case would be printed as the raw bytes of the object.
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
    // Each reply is built and fed on its own, so the test does not hold 40 lines of a mebibyte at
    // the same time.
    for (std::size_t i = 0; i < c.replies; ++i) {
        std::string channel = "#" + std::to_string(i);
        // The sizes are unsigned, so without the check a name already longer than channelBytes
        // would make the difference wrap to a huge count. With 4 bytes, number 0 gives #0nn and
        // number 39 gives #39n; the number in front keeps the names distinct.
        if (channel.size() < c.channelBytes) channel.append(c.channelBytes - channel.size(), 'n');
        f.Feed({":srv 322 me " + channel + " 5 :" + c.topic});
    }
    // The entries are checked before 323 ends the list, because the text shown afterwards would
    // not tell a wrongly cut topic apart as directly.
    ASSERT_EQ(f.session->channelList.size(), c.listed);
    for (const ChannelListEntry& entry : f.session->channelList) ASSERT_EQ(entry.topic, c.keptTopic);
    EXPECT_LE(f.session->channelListBytes, SERVER::kMaxChannelListBytes);
    f.Feed({":srv 323 me :End of /LIST"});
    ASSERT_EQ(f.session->windows.size(), 1u);
    const std::string_view shown = f.session->windows[0]->lines.TextUtf8(0);
    const std::string leftOut = std::to_string(c.replies - c.listed) + " more channels were left out";
    // Compares two truths: the line about left-out channels must be there exactly when something
    // was left out. For a list kept whole, the text "0 more channels were left out" must not
    // appear.
    EXPECT_EQ(shown.find(leftOut) != std::string_view::npos, c.replies > c.listed);
}

// Exactly as many bytes as a topic may keep, so one byte more or less decides whether it is cut.
const std::string kTopicOfTheBound(SERVER::kMaxChannelListTopicBytes, 't');
const std::string kMebibyte(1 << 20, 'x');

// The ellipsis is added beyond the topic's limit, not taken out of it. In the third row, limit - 1
// bytes are followed by a character of two bytes, so a cut at the limit would fall inside it and
// moves one byte back. Long topics are cut before they count, hence all 40 fit. Of the mebibyte
// names, 32 alone fill 32 MiB and leave no room for their records, so 31 stay and 9 are counted.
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
    // Before registration the server addresses us as "*". The second reply names nick1, which is
    // not the nick just tried: the message shown must take the refused nick from the reply.
    f.Feed({":srv 433 * me :Nickname is already in use", ":srv 433 * nick1 :Nickname is already in use"});
    const std::vector<std::string> sent = f.SentSince();
    ASSERT_EQ(sent.size(), 2u);
    // A random nick is "nick" and a six-digit number from 100000 to 999999. The group captures the
    // nick without the command.
    const std::regex retry("NICK (nick[1-9][0-9]{5})");
    // The match refers to the characters of sent[1], so that vector must stay alive and unchanged
    // until the last use of match.
    std::smatch match;
    ASSERT_TRUE(std::regex_match(sent[1], match, retry)) << sent[1];
    EXPECT_TRUE(std::regex_match(sent[0], retry)) << sent[0];
    // Our own nick follows the latest attempt at once, without waiting for the server to accept
    // it.
    EXPECT_EQ(ToUtf8(f.session->Identity().nick), match[1].str());
    // Each attempt shows two lines, the notice and the NICK sent. substr(5) drops "NICK " and
    // leaves the nick.
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{Codes("*> {K}me is in use, trying ") + sent[0].substr(5),
                                                   Codes("*> {K}NICK: ") + sent[0].substr(5),
                                                   Codes("*> {K}nick1 is in use, trying ") + match[1].str(),
                                                   Codes("*> {K}NICK: ") + match[1].str()}));
}

// The user's second and third nick come first; only then random ones.
TEST(NumericNickInUse, AlternativeNicksAreTriedBeforeRandomOnes)
{
    InboundFixture f;
    // Three collisions against two alternatives: the first two use them up in order, and the third
    // has to fall back to a random nick.
    f.session->nickRetries = {u"me_", u"me__"};
    f.StartRecording();
    f.Feed({":srv 433 * me :in use", ":srv 433 * me_ :in use", ":srv 433 * me__ :in use"});
    const std::vector<std::string> sent = f.SentSince();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "NICK me_");
    EXPECT_EQ(sent[1], "NICK me__");
    EXPECT_TRUE(std::regex_match(sent[2], std::regex("NICK nick[1-9][0-9]{5}"))) << sent[2];
    EXPECT_EQ(f.Shown()[0], Codes("*> {K}me is in use, trying me_"));
    // Index 2 is the second notice, since index 1 holds the NICK line of the first attempt.
    EXPECT_EQ(f.Shown()[2], Codes("*> {K}me_ is in use, trying me__"));
}

// The welcome and counts as received, for a user who wants to see the protocol.
TEST(NumericGreeting, ShownAsReceivedWhenAsked)
{
    // This setting lives outside the fixture and would outlast the test. It is switched back right
    // after feeding, because the other greeting cases expect the words without prefix and nick.
    settings::WriteShowRawLines(true);
    InboundFixture f;
    f.Feed({":srv 001 me :Welcome", ":srv 251 me :There are 5 users"});
    settings::WriteShowRawLines(false);
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{"*> :srv 001 me :Welcome", "*> :srv 251 me :There are 5 users"}));
}

TEST(NumericRegistration, ConnectionStateAnnouncedOnlyWhenItChanges)
{
    InboundFixture f;
    std::vector<std::string> raised;
    // The name is copied into a string, since a view need not stay valid after the callback
    // returns.
    f.page.SetPropertyChanged([&](std::string_view name) { raised.emplace_back(name); });
    f.Feed({":srv 001 me :Welcome", ":srv 375 me :s", ":srv 376 me :End"});
    EXPECT_EQ(f.session->registration.load(), 2);
    // Three replies arrive, but the state is announced once: the exact list fails if 375 or 376
    // raises the same names again.
    EXPECT_EQ(raised, (std::vector<std::string>{"Sev", "ShowReconnectButton", "ShowDisconnectButton"}));

    InboundFixture g;
    // An end of the message of the day completes the registration even when no 001 came before it.
    g.Feed({":srv 376 me :End"});
    EXPECT_EQ(g.session->registration.load(), 2);
}

TEST(NumericStartupCommands, RunOnceAtFirstEndOfMotdOfTheSessionObject)
{
    InboundFixture f;
    // Cut at each \r this gives "JOIN #a", a line feed, a tab, "/msg x hi  " with a tab, and an
    // empty rest. Line feeds and tabs are trimmed at the ends and empty pieces dropped, which
    // leaves two commands; the blanks after "hi" stay.
    f.session->startupCommands = u"JOIN #a\r\n\r\t\r/msg x hi  \t\r";
    f.Feed({":srv 001 me :hi"});
    // The welcome alone must not start the commands; they wait for the end of the message of the
    // day.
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
    // Blanks are part of a command and survive at both ends, while tabs and line feeds there are
    // removed. The pieces that held nothing else vanish.
    EXPECT_EQ(SplitStartupCommands(u"\t a b \n\r\r\n\t"), (std::vector<std::u16string>{u" a b "}));
    // A line feed does not separate commands: inside the text it stays, and at the end it is
    // trimmed.
    EXPECT_EQ(SplitStartupCommands(u"only\nline feeds\n"), (std::vector<std::u16string>{u"only\nline feeds"}));
    // Empty text gives no commands at all, not one empty command.
    EXPECT_TRUE(SplitStartupCommands(u"").empty());
}

}  // namespace
}  // namespace parlix::engine
