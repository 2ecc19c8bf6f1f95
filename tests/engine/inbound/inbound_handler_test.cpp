// HandleMessage: received named commands change the model, show their lines and send replies.
#include "engine/inbound/inbound_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "engine/protocol/ctcp_reply.h"
#include "inbound_handler_fixture.h"

namespace parlix::engine {
namespace {

// We joined #c; amy is operator, bob voiced.
const std::vector<std::string> kJoined = {"> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :@amy +bob me",
                                          ":srv 366 me #c :End of /NAMES list."};
// The Model() text that kJoined leaves behind. It reads sel=1 because the "> JOIN #c" line notes a
// request, and index 0 stands for the server window, so the first entry of session->windows is 1.
// Rows whose lines must not touch the model compare against this constant, and rows that open a
// query append to it, as in kJoinedModel + " | zed Q".
const std::string kJoinedModel = "me sel=1 | #c C {@amy,+bob,me}";
// The VERSION reply the handlers send (its text is checked in the protocol part's tests).
const std::string kVersionReply = CtcpVersionReply(u"amy", u"https://parlix.org");

// Takes the first list by value, so a shared constant such as kJoined is copied and stays as it
// was for the rows that use it later. The additions go at the end because setup lines are fed in
// order: a PRIVMSG added here arrives when #c and its members already exist.
std::vector<std::string> Plus(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Has no state of its own. The session, page and scripted server are made inside the test body,
// and this class only carries the HandlerCase parameter. The suites below all instantiate it, and
// CaseName turns each row's name into part of the test name, so names must be unique within a
// suite and made of letters, digits or underscores.
class InboundHandlerTest : public testing::TestWithParam<HandlerCase> {};

// Runs once per table row. A row can be picked by its full name, for example
// Join/InboundHandlerTest.AppliesRule/OtherJoinAppendsMember.
TEST_P(InboundHandlerTest, AppliesRule)
{
    // A new fixture for each row means a new connection and session, so noted join requests,
    // announced server settings and open windows cannot carry over from one row to the next.
    InboundFixture f;
    // The model is compared for the whole run, setup included, while shown and sent cover the act
    // alone. That is why rows with kJoined as setup expect no "WHO #c": it goes out during setup,
    // before the start mark.
    RunHandlerCase(f, GetParam());
}

// Our own JOIN selects its window only when a noted request names that channel, and the request is
// then used up. With "> JOIN #a,#b k1" answered #b first, #b becomes index 1 and #a index 2; each
// is selected in turn, which ends at sel=2. Taking back an earlier window replaces its member
// list: {@amy,+bob,me} becomes {amy,me}, so bob and amy's status are gone and the count says 2
// users, 0 operators. The end of that names reply also sends "WHO #c".
INSTANTIATE_TEST_SUITE_P(
    Join, InboundHandlerTest,
    testing::Values(
        HandlerCase{"OwnJoinTheUserAskedForOpensAndSelectsChannel", {}, {"> JOIN #new", ":me!u@h JOIN :#new"},
                    "me sel=1 | #new C {me}", {"#new> {B}{K} → me{B} has joined #new"}, {}},
        HandlerCase{"OtherJoinAppendsMember", kJoined, {":zed!z@zh JOIN #c"}, "me sel=1 | #c C {@amy,+bob,me,zed}",
                    {"#c> {B}{K} → zed{B} has joined #c"}, {}},
        HandlerCase{"JoinWithoutWindowShownInServerWindow", {}, {":zed!z@h JOIN #x"}, "me sel=0",
                    {"*> {B}{K} → zed{B} has joined #x"}, {}},
        // A reconnection's own rejoin is no request: the shown window stays.
        HandlerCase{"OwnJoinTakesBackWindowOfEarlierConnection",
                    Plus(kJoined, {"> JOIN #d", ":me!u@h JOIN #d"}),
                    {":me!u@h JOIN #c", ":srv 353 me = #c :me amy", ":srv 366 me #c :End"},
                    "me sel=2 | #c C {amy,me} | #d C {me}",
                    {"#c> {B}{K} → me{B} has joined #c", "#c> {K} ⎈ 2 users, 0 operators"}, {"WHO #c"}},
        // Joins nobody asked for (the server's, a bouncer's, a redirect's) open their window beside
        // the shown one.
        HandlerCase{"ForcedOwnJoinOpensChannelWithoutSelectingIt", {}, {":me!u@h JOIN :#new"},
                    "me sel=0 | #new C {me}", {"#new> {B}{K} → me{B} has joined #new"}, {}},
        HandlerCase{"ForcedOwnJoinKeepsTheShownChannel", kJoined, {":me!u@h JOIN #d", ":me!u@h JOIN #e"},
                    "me sel=1 | #c C {@amy,+bob,me} | #d C {me} | #e C {me}",
                    {"#d> {B}{K} → me{B} has joined #d", "#e> {B}{K} → me{B} has joined #e"}, {}},
        HandlerCase{"RedirectedJoinIsNotTheOneAskedFor", {"> JOIN #a"}, {":me!u@h JOIN #a-overflow"},
                    "me sel=0 | #a-overflow C {me}", {"#a-overflow> {B}{K} → me{B} has joined #a-overflow"}, {}},
        HandlerCase{"RequestMatchesAsTheServerComparesNames", {"> JOIN #New"}, {":me!u@h JOIN #new"},
                    "me sel=1 | #new C {me}", {"#new> {B}{K} → me{B} has joined #new"}, {}},
        HandlerCase{"EveryChannelOfARequestSelectsWhenJoined", {"> JOIN #a,#b k1"},
                    {":me!u@h JOIN #b", ":me!u@h JOIN #a"}, "me sel=2 | #b C {me} | #a C {me}",
                    {"#b> {B}{K} → me{B} has joined #b", "#a> {B}{K} → me{B} has joined #a"}, {}},
        HandlerCase{"ARequestSelectsOnlyOnce", {"> JOIN #a", ":me!u@h JOIN #a", ":me!u@h PART #a"},
                    {":me!u@h JOIN #a"}, "me sel=0 | #a C {me}", {"#a> {B}{K} → me{B} has joined #a"}, {}},
        HandlerCase{"JoinZeroForgetsTheRequests", {"> JOIN #a", "> JOIN 0"}, {":me!u@h JOIN #a"},
                    "me sel=0 | #a C {me}", {"#a> {B}{K} → me{B} has joined #a"}, {}}),
    CaseName);

// Who leaves decides what happens to the windows. Our own PART removes the channel's window and
// our QUIT removes them all, both falling back to sel=0. A KICK of us keeps the window with an
// empty member list, so the reason stays readable and a later join can say "Rejoined #c". When
// someone else quits, the line goes to the channels that listed the nick and to an open query with
// it; that query stays open, and zed's query gets nothing when bob quits. An empty reason, "PART
// #c :", reads like none at all.
INSTANTIATE_TEST_SUITE_P(
    PartQuitKick, InboundHandlerTest,
    testing::Values(
        HandlerCase{"PartWithReasonRemovesMemberAndSaysWhy", kJoined, {":bob!b@h PART #c :bye all"},
                    "me sel=1 | #c C {@amy,me}", {"#c> {B}{K} ← bob{B} (b@h) has left #c (bye all)"}, {}},
        HandlerCase{"PartWithoutReasonSaysNoParentheses", kJoined, {":bob!b@h PART #c", ":amy!a@h PART #c :"},
                    "me sel=1 | #c C {me}",
                    {"#c> {B}{K} ← bob{B} (b@h) has left #c", "#c> {B}{K} ← amy{B} (a@h) has left #c"}, {}},
        HandlerCase{"PartOfSomeoneNotListedShowsNothing", kJoined, {":zed!z@h PART #c :x", ":bob!b@h PART #x"},
                    kJoinedModel, {}, {}},
        HandlerCase{"QuitIsToldInTheChannelsAndTheQueryOfTheNick",
                    Plus(kJoined, {":bob!b@h PRIVMSG me :hi", ":zed!z@h PRIVMSG me :yo"}), {":bob!b@h QUIT :Ping timeout"},
                    "me sel=1 | #c C {@amy,me} | bob Q | zed Q",
                    {"#c> {B}{K} ← bob{B} (b@h) has quit (Ping timeout)", "bob> {B}{K} ← bob{B} (b@h) has quit (Ping timeout)"},
                    {}},
        HandlerCase{"QuitWithoutReason", kJoined, {":amy!a@h QUIT"}, "me sel=1 | #c C {+bob,me}",
                    {"#c> {B}{K} ← amy{B} (a@h) has quit"}, {}},
        HandlerCase{"OwnPartRemovesWindowAndShowsServer", kJoined, {":me!u@h PART #c :bye"}, "me sel=0", {}, {}},
        HandlerCase{"OwnQuitRemovesEveryWindow", Plus(kJoined, {":zed!z@h PRIVMSG me :hi"}), {":me!u@h QUIT :bye"},
                    "me sel=0", {}, {}},
        HandlerCase{"QuitRemovesNickFromEveryChannel",
                    {"> JOIN #a", ":me!u@h JOIN #a", ":srv 353 me = #a :amy me", ":srv 366 me #a :e", "> JOIN #b", ":me!u@h JOIN #b",
                     ":srv 353 me = #b :me @amy", ":srv 366 me #b :e", "> JOIN #c", ":me!u@h JOIN #c",
                     ":srv 353 me = #c :amy bob me", ":srv 366 me #c :e"},
                    {":amy!a@h QUIT :gone"}, "me sel=3 | #a C {me} | #b C {me} | #c C {bob,me}",
                    {"#a> {B}{K} ← amy{B} (a@h) has quit (gone)", "#b> {B}{K} ← amy{B} (a@h) has quit (gone)",
                     "#c> {B}{K} ← amy{B} (a@h) has quit (gone)"},
                    {}},
        HandlerCase{"KickRemovesKickedNotKicker", kJoined, {":amy!a@h KICK #c bob :behave"},
                    "me sel=1 | #c C {@amy,me}", {"#c> {B}{K}amy{B} KICK #c bob behave"}, {}},
        HandlerCase{"KickOfMeKeepsTheWindowEmptiedAndSaysWhoAndWhy", kJoined, {":amy!a@h KICK #c me :out"},
                    "me sel=1 | #c C {}",
                    {"*> {B}{K}amy{B} KICK #c me out", "#c> \x03" "04 ← You have been kicked from #c by {B}amy{B} (out)"},
                    {}},
        HandlerCase{"RejoinAfterKickSaysSo", Plus(kJoined, {":amy!a@h KICK #c me :out"}),
                    {":me!u@h JOIN #c", ":srv 353 me = #c :me @amy", ":srv 366 me #c :End"},
                    "me sel=1 | #c C {@amy,me}",
                    {"#c> {B}{K} → me{B} has joined #c", "#c> {K} → Rejoined #c", "#c> {K} ⎈ 2 users, 1 operators"},
                    {"WHO #c"}},
        HandlerCase{"KickWithOneParameterDropped", kJoined, {":amy!a@h KICK #c"}, kJoinedModel, {}, {}},
        HandlerCase{"KickInChannelWithoutWindowShowsNothing", kJoined, {":amy!a@h KICK #x bob :x"}, kJoinedModel,
                    {}, {}}),
    CaseName);

// A mode change leaves the member at its place in the list. In ModeEachFlagLetter the list starts
// as @amy,+bob,me; "-v bob" gives bob, "+q me" gives .me, "+h bob" gives %bob and "-o amy" gives
// amy, ending at {amy,%bob,.me}. Here q shows as "." because the server has announced no PREFIX. A
// MODE on our own nick is told in the server window, but one for a channel without a window shows
// nothing. A rename also renames the open query, so later messages still find it.
INSTANTIATE_TEST_SUITE_P(
    NickAndMode, InboundHandlerTest,
    testing::Values(
        HandlerCase{"NickRenamesMemberAndQuery", Plus(kJoined, {":bob!b@h PRIVMSG me :hi"}), {":bob!b@h NICK :robert"},
                    "me sel=1 | #c C {@amy,+robert,me} | robert Q",
                    {"#c> {B}{K} ⎈ bob{B} now known as {B}robert{B}",
                     "robert> {B}{K} ⎈ bob{B} now known as {B}robert{B}"},
                    {}},
        HandlerCase{"OwnNickChangeFollowsIdentity", kJoined, {":me!u@h NICK newme"},
                    "newme sel=1 | #c C {@amy,+bob,newme}", {"#c> {B}{K} ⎈ me{B} now known as {B}newme{B}"}, {}},
        HandlerCase{"NickWithoutNewNickIgnored", kJoined, {":bob!b@h NICK", ":me!u@h NICK :"}, kJoinedModel, {}, {}},
        HandlerCase{"ModePlusOMarksOperator", kJoined, {":amy!a@h MODE #c +o bob"}, "me sel=1 | #c C {@amy,@+bob,me}",
                    {"#c> {B}{K} ⌘ amy{B} MODE #c +o bob"}, {}},
        HandlerCase{"ModeEachFlagLetter", kJoined,
                    {":amy!a@h MODE #c -v bob", ":amy!a@h MODE #c +q me", ":amy!a@h MODE #c +h bob",
                     ":amy!a@h MODE #c -o amy"},
                    "me sel=1 | #c C {amy,%bob,.me}",
                    {"#c> {B}{K} ⌘ amy{B} MODE #c -v bob", "#c> {B}{K} ⌘ amy{B} MODE #c +q me",
                     "#c> {B}{K} ⌘ amy{B} MODE #c +h bob", "#c> {B}{K} ⌘ amy{B} MODE #c -o amy"},
                    {}},
        HandlerCase{"ModeWithTwoLettersChangesBothMembers", kJoined, {":amy!a@h MODE #c +ov bob amy"},
                    "me sel=1 | #c C {@+amy,@+bob,me}", {"#c> {B}{K} ⌘ amy{B} MODE #c +ov bob amy"}, {}},
        HandlerCase{"ModeWithTwoParametersFallsBackToServer", kJoined, {":me!u@h MODE me :+i"}, kJoinedModel,
                    {"*> {B}{K} ⌘ me{B} MODE me +i"}, {}},
        HandlerCase{"ModeForChannelWithoutWindowIgnored", kJoined, {":amy!a@h MODE #x +o bob"}, kJoinedModel, {}, {}}),
    CaseName);

// Where a line appears depends on its kind. A channel message needs an open window or it is
// dropped, while a private one opens a query without selecting it. Notices and standard replies go
// to the selected window, or to the server window when no other is open. An invitation to us is
// told in both places, but once if the server window is the one being shown. "NOTICE AUTH" has no
// sender, which leaves the two blanks before "***". The byte \xff is not valid UTF-8 and is shown
// as U+FFFD, the bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Messages, InboundHandlerTest,
    testing::Values(
        HandlerCase{"ChannelMessageKeepsDoubleBlank", kJoined, {":amy!a@h PRIVMSG #c :hi  there"}, kJoinedModel,
                    {"#c> <{B}amy{B}> hi  there"}, {}},
        HandlerCase{"PrivateMessageOpensQueryWithoutSelecting", kJoined, {":zed!z@h PRIVMSG me :psst"},
                    kJoinedModel + " | zed Q", {"zed> <{B}zed{B}> psst"}, {}},
        HandlerCase{"ChannelMessageWithoutWindowDropped", kJoined, {":amy!a@h PRIVMSG #x :hi"}, kJoinedModel, {}, {}},
        HandlerCase{"ChannelNameDifferingInCaseFindsItsWindow", kJoined, {":amy!a@h PRIVMSG #C :hi"}, kJoinedModel,
                    {"#c> <{B}amy{B}> hi"}, {}},
        HandlerCase{"EmptyTextDropped", kJoined, {":amy!a@h PRIVMSG #c :", ":zed!z@h PRIVMSG me :"}, kJoinedModel,
                    {}, {}},
        HandlerCase{"InvalidUtf8ShownAsReplacement", kJoined, {":amy!a@h PRIVMSG #c :\xff ok"}, kJoinedModel,
                    {"#c> <{B}amy{B}> \xEF\xBF\xBD ok"}, {}},
        HandlerCase{"NoticeGoesToSelectedWindow", kJoined, {":srv NOTICE me :hello there"}, kJoinedModel,
                    {"#c> {K} ⎈ srv hello there"}, {}},
        HandlerCase{"NoticeWithoutChildWindowGoesToServer", {}, {"NOTICE AUTH :*** Looking up"}, "me sel=0",
                    {"*> {K} ⎈  *** Looking up"}, {}},
        HandlerCase{"TopicSetsChannelTopicAndSaysWhoChangedIt", kJoined, {":amy!a@h TOPIC #c :new  topic"},
                    kJoinedModel + " (new  topic)", {"#c> {K} ⎈ {B}amy{B} changed the topic to: new  topic"}, {}},
        HandlerCase{"InviteToMeShownInServerAndWhereTheUserIs", kJoined, {":amy!a@h INVITE me :#secret"},
                    kJoinedModel,
                    {"*> {B}{K}amy{B} INVITE me #secret",
                     "#c> {K} ⎈ {B}amy{B} invites you to #secret (click the channel to join)"},
                    {}},
        HandlerCase{"InviteSeenInTheServerWindowOnlyOnce", {}, {":amy!a@h INVITE me :#secret"}, "me sel=0",
                    {"*> {B}{K}amy{B} INVITE me #secret"}, {}},
        HandlerCase{"InviteForSomeoneElseIgnored", kJoined, {":amy!a@h INVITE bob :#secret"}, kJoinedModel, {}, {}},
        // invite-notify: an invitation to a channel we are in is told there.
        HandlerCase{"InviteForSomeoneElseToOurChannelTold", kJoined, {":amy!a@h INVITE zed #c"}, kJoinedModel,
                    {"#c> {K} ⎈ {B}amy{B} invited {B}zed{B} to #c"}, {}},
        // setname: told where the member is, ours in the server window; a bare SETNAME says nothing.
        HandlerCase{"FullNameChangeToldInTheMembersChannels", Plus(kJoined, {":me!u@h JOIN #d"}),
                    {":bob!b@h SETNAME :Robert Smith", ":zed!z@h SETNAME :Not Here", ":bob!b@h SETNAME"},
                    "me sel=1 | #c C {@amy,+bob,me} | #d C {me}",
                    {"#c> {K} ⎈ {B}bob{B} changed their full name to Robert Smith"}, {}},
        HandlerCase{"OwnFullNameChangeInServerWindow", kJoined, {":me!u@h SETNAME :Me Myself"}, kJoinedModel,
                    {"*> {K} ⎈ {B}me{B} changed their full name to Me Myself"}, {}},
        HandlerCase{"StandardRepliesInWordsWhereTheUserIs", kJoined,
                    {":srv FAIL JOIN CHANNEL_FULL #big :That channel is full",
                     ":srv WARN REHASH CERTS_EXPIRED :Certificates expire soon",
                     ":srv NOTE * OPER_MESSAGE :The server restarts at noon", ":srv FAIL TOO_SHORT"},
                    kJoinedModel,
                    {"#c> \x03" "04⎈ JOIN failed (CHANNEL_FULL): That channel is full",
                     "#c> {K}⎈ Warning about REHASH (CERTS_EXPIRED): Certificates expire soon",
                     "#c> {K}⎈ Note about * (OPER_MESSAGE): The server restarts at noon"},
                    {}}),
    CaseName);

// Some literals are split after "\x01" because a hex escape takes in every hex digit that follows:
// "\x01ACTION" would be read as \x01AC and then "TION". VERSION, PING and TIME start with letters
// that are not hex digits and need no split. Replies are a NOTICE to the sender, even when the
// request went to a channel. A PING argument is echoed byte for byte but ends at a line break, so
// "PING 1\rQUIT :x" is answered with "PING 1". A sender that is empty or holds a comma or colon is
// shown but gets no reply.
INSTANTIATE_TEST_SUITE_P(
    Ctcp, InboundHandlerTest,
    testing::Values(
        HandlerCase{"VersionInChannelAnsweredToSender", kJoined, {":amy!a@h PRIVMSG #c :\x01VERSION\x01"}, kJoinedModel,
                    {"*> {K}*CTCP Version: amy", "#c> {K} ⎈ Received a CTCP VERSION from {B}amy{B}"}, {kVersionReply}},
        HandlerCase{"VersionAskedWhileInTheServerWindowToldThereOnce", {}, {":amy!a@h PRIVMSG me :\x01VERSION\x01"},
                    "me sel=0", {"*> {K}*CTCP Version: amy"}, {kVersionReply}},
        HandlerCase{"PingEchoesItsArgumentByteForByte", kJoined, {":amy!a@h PRIVMSG me :\x01PING 12 \xff\xfe 34\x01"},
                    kJoinedModel, {"#c> {K} ⎈ Received a CTCP PING from {B}amy{B}"},
                    {"NOTICE amy :\x01PING 12 \xff\xfe 34\x01"}},
        HandlerCase{"PingWithoutArgument", kJoined, {":amy!a@h PRIVMSG me :\x01PING\x01"}, kJoinedModel,
                    {"#c> {K} ⎈ Received a CTCP PING from {B}amy{B}"}, {"NOTICE amy :\x01PING\x01"}},
        HandlerCase{"PingArgumentEndsAtALineBreak", kJoined, {":amy!a@h PRIVMSG me :\x01PING 1\rQUIT :x\x01"},
                    kJoinedModel, {"#c> {K} ⎈ Received a CTCP PING from {B}amy{B}"}, {"NOTICE amy :\x01PING 1\x01"}},
        HandlerCase{"ClientInfoListsWhatIsAnswered", {}, {":amy!a@h PRIVMSG me :\x01" "CLIENTINFO\x01"}, "me sel=0",
                    {"*> {K} ⎈ Received a CTCP CLIENTINFO from {B}amy{B}"},
                    {"NOTICE amy :\x01" "CLIENTINFO ACTION CLIENTINFO DCC PING TIME VERSION\x01"}},
        HandlerCase{"UnknownRequestToldNotAnswered", kJoined, {":amy!a@h PRIVMSG #c :\x01" "FINGER\x01"}, kJoinedModel,
                    {"#c> {K} ⎈ Received a CTCP FINGER from {B}amy{B}"}, {}},
        HandlerCase{"ActionShownInItsChannel", kJoined, {":amy!a@h PRIVMSG #C :\x01" "ACTION waves  twice\x01"},
                    kJoinedModel, {"#c> * {B}amy{B} waves  twice"}, {}},
        HandlerCase{"PrivateActionOpensQuery", kJoined, {":zed!z@h PRIVMSG me :\x01" "ACTION nods"},
                    kJoinedModel + " | zed Q", {"zed> * {B}zed{B} nods"}, {}},
        HandlerCase{"ActionWithoutTextShowsTheNick", kJoined, {":amy!a@h PRIVMSG #c :\x01" "ACTION\x01"},
                    kJoinedModel, {"#c> * {B}amy{B} "}, {}},
        HandlerCase{"OtherRequestStartingWithActionIsNoAction", kJoined,
                    {":amy!a@h PRIVMSG #c :\x01" "ACTIONS x\x01", ":bob!b@h PRIVMSG #x :\x01" "ACTION hi\x01"},
                    kJoinedModel, {"#c> {K} ⎈ Received a CTCP ACTIONS from {B}amy{B}"}, {}},
        HandlerCase{"LowerCaseVersionNotAnswered", kJoined, {":amy!a@h PRIVMSG me :\x01version\x01"}, kJoinedModel,
                    {"#c> {K} ⎈ Received a CTCP version from {B}amy{B}"}, {}},
        HandlerCase{"SenderThatIsNotOneWordGetsNoReply", kJoined,
                    {":a,b!u@h PRIVMSG me :\x01VERSION\x01", "::x!u@h PRIVMSG me :\x01VERSION\x01",
                     "PRIVMSG me :\x01VERSION\x01"},
                    kJoinedModel,
                    {"*> {K}*CTCP Version: a,b", "*> {K}*CTCP Version: :x", "*> {K}*CTCP Version: ",
                     "#c> {K} ⎈ Received a CTCP VERSION from {B}a,b{B}",
                     "#c> {K} ⎈ Received a CTCP VERSION from {B}:x{B}", "#c> {K} ⎈ Received a CTCP VERSION from {B}{B}"},
                    {}},
        HandlerCase{"RequestWithLineBreakSendsOnlyTheReply", kJoined,
                    {":amy!a@h PRIVMSG me :\x01VERSION\rQUIT :bye\x01"}, kJoinedModel,
                    {"*> {K}*CTCP Version: amy", "#c> {K} ⎈ Received a CTCP VERSION from {B}amy{B}"}, {kVersionReply}}),
    CaseName);

// Command names are matched with their letter case, so "privmsg" is not PRIVMSG. The last line of
// the final row, ":!@ PRIVMSG #c :x", is the exception in its list: it has both parameters and
// merely an empty nick, so it is shown, with nothing between the two bold codes.
INSTANTIATE_TEST_SUITE_P(
    Dropped, InboundHandlerTest,
    testing::Values(
        HandlerCase{"LowerCaseCommandsNotRecognised", kJoined,
                    {":amy!a@h privmsg #c :hi", ":zed!z@h join #c", ":bob!b@h part #c"}, kJoinedModel, {}, {}},
        HandlerCase{"PingLeftToSessionThread", kJoined, {"PING :irc.example", ":srv PING me :x"}, kJoinedModel, {}, {}},
        HandlerCase{"UnknownCommandDropped", kJoined, {":srv WALLOPS :x", ":srv PONG srv :me"}, kJoinedModel, {}, {}},
        HandlerCase{"TooFewParametersDropped", kJoined,
                    {"", ":", " ", ":amy!a@h", "PART", "QUIT", "KICK", "NICK", "MODE", "MODE #c", "PRIVMSG",
                     "PRIVMSG #c", ":amy!a@h PRIVMSG #c", "TOPIC #c", "INVITE me", ":!@ PRIVMSG #c :x"},
                    kJoinedModel, {"#c> <{B}{B}> x"}, {}}),
    CaseName);

// A server that announces more statuses than the defaults, and the rfc1459 casemapping.
const std::string kSupported =
    ":srv 005 me PREFIX=(qaohv)~&@%+ CHANMODES=beI,k,l,imnpst CASEMAPPING=rfc1459 :are supported by this server";
// PREFIX pairs modes and characters by position: q with ~, a with &, o with @, h with % and v with
// +. kSupported is fed before the names reply so that the names are read with these statuses.
// Under the rfc1459 casemapping the characters []\^ also equal {}|~, which is why "X{1}" later
// finds the member x[1] and "y~" finds Y^.
const std::vector<std::string> kRanked = {kSupported, "> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :+bob me @amy &ann ~zed",
                                          ":srv 366 me #c :End of /NAMES list."};
// The names arrive as bob, me, amy, ann, zed and come out ordered by highest status, with me last
// for having none. Within one rank the member with more statuses goes first, and then names
// compare without letter case, as a row below shows with {@+carl,@amy,@Bob,me}.
const std::string kRankedModel = "me sel=1 | #c C {~zed,&ann,@amy,+bob,me}";

// CHANMODES says which letters take an argument, and one misread shifts all that follow. In
// "+lk-b+h 10 key mask me", l takes 10, k takes key, b takes mask and h takes me. Over the whole
// row, bob gains @ and loses it again, me collects +, % and &, and zed loses ~, giving
// {zed,&ann,@amy,+bob,&%+me} in unchanged order. In "+kv key" the k uses up the one argument, so v
// changes nobody. Names made only of status characters, such as "@@+", are skipped, and a nick
// listed twice is kept once with its statuses combined.
INSTANTIATE_TEST_SUITE_P(
    ServerStatusesAndCaseMapping, InboundHandlerTest,
    testing::Values(
        HandlerCase{"NamesTakeEveryStatusAndSkipBareStatuses", {kSupported, "> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :@@+ + @ ~ dup dup +@bob ~&amy", ":srv 366 me #c :End"},
                    "me sel=1 | #c C {~&amy,@+bob,dup}", {"#c> {K} ⎈ 3 users, 2 operators"}, {"WHO #c"}},
        HandlerCase{"NickListedTwiceInNamesIsKeptOnceWithBothStatuses", {kSupported, "> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :dup +DUP", ":srv 353 me = #c :@dup", ":srv 366 me #c :End"},
                    "me sel=1 | #c C {@+dup}", {"#c> {K} ⎈ 1 users, 1 operators"}, {"WHO #c"}},
        HandlerCase{"WithinARankTheOrderOfFlagsThenNamesWithoutLetterCase", {kSupported, "> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :@amy @+carl @Bob me", ":srv 366 me #c :End"},
                    "me sel=1 | #c C {@+carl,@amy,@Bob,me}", {"#c> {K} ⎈ 4 users, 3 operators"}, {"WHO #c"}},
        HandlerCase{"ModeLettersTakeTheirArguments", kRanked,
                    {":zed!z@h MODE #c +ov bob me", ":zed!z@h MODE #c -o+v bob bob",
                     ":zed!z@h MODE #c +lk-b+h 10 key mask me", ":zed!z@h MODE #c -k+a * me",
                     ":zed!z@h MODE #c -q+I zed mask"},
                    "me sel=1 | #c C {zed,&ann,@amy,+bob,&%+me}",
                    {"#c> {B}{K} ⌘ zed{B} MODE #c +ov bob me", "#c> {B}{K} ⌘ zed{B} MODE #c -o+v bob bob",
                     "#c> {B}{K} ⌘ zed{B} MODE #c +lk-b+h 10 key mask me", "#c> {B}{K} ⌘ zed{B} MODE #c -k+a * me",
                     "#c> {B}{K} ⌘ zed{B} MODE #c -q+I zed mask"},
                    {}},
        HandlerCase{"ModeWithoutItsArgumentChangesNobody", kRanked, {":zed!z@h MODE #c +kv key"}, kRankedModel,
                    {"#c> {B}{K} ⌘ zed{B} MODE #c +kv key"}, {}},
        HandlerCase{"NickOntoListedNickKeepsOne", kRanked, {":amy!a@h NICK bob"},
                    "me sel=1 | #c C {~zed,&ann,@bob,me}", {"#c> {B}{K} ⎈ amy{B} now known as {B}bob{B}"}, {}},
        HandlerCase{"NickChangeOfLetterCaseOnly", kRanked, {":bob!b@h NICK BOB"},
                    "me sel=1 | #c C {~zed,&ann,@amy,+BOB,me}", {"#c> {B}{K} ⎈ bob{B} now known as {B}BOB{B}"}, {}},
        HandlerCase{"PartKickAndQuitFindMembersWhateverTheCase",
                    {kSupported, "> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :x[1] Y^ zed me", ":srv 366 me #c :End"},
                    {":X{1}!x@h PART #C", ":me!u@h KICK #c y~ :out", ":ZED!z@h QUIT :bye"}, "me sel=1 | #c C {me}",
                    {"#c> {B}{K} ← X{1}{B} (x@h) has left #C", "#c> {B}{K}me{B} KICK #c y~ out",
                     "#c> {B}{K} ← ZED{B} (z@h) has quit (bye)"},
                    {}},
        HandlerCase{"AsciiCaseMappingKeepsBracketsApart",
                    {":srv 005 me CASEMAPPING=ascii :are supported", "> JOIN #c", ":me!u@h JOIN #c",
                     ":srv 353 me = #c :x[1] x{1} me", ":srv 366 me #c :End"},
                    {":X{1}!x@h PART #c"}, "me sel=1 | #c C {me,x[1]}", {"#c> {B}{K} ← X{1}{B} (x@h) has left #c"}, {}},
        HandlerCase{"JoinOfListedNickKeepsOneWithoutStatus", kJoined, {":AMY!a@h JOIN #c"},
                    "me sel=1 | #c C {+bob,me,AMY}", {"#c> {B}{K} → AMY{B} has joined #c"}, {}},
        HandlerCase{"QueryFoundWhateverTheCase", Plus(kJoined, {":bob!b@h PRIVMSG me :hi"}),
                    {":BOB!b@h PRIVMSG ME :again"}, kJoinedModel + " | bob Q", {"bob> <{B}BOB{B}> again"}, {}},
        HandlerCase{"OwnNickInAnotherCaseIsMe", kJoined, {":ME!u@h PART #C :bye"}, "me sel=0", {}, {}},
        HandlerCase{"WelcomeForgetsWhatAnEarlierServerSupported",
                    {":srv 005 me PREFIX=(ov)@+ :are supported", ":srv 001 me :Welcome", "> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :me amy", ":srv 366 me #c :End", ":zed!z@h MODE #c +q amy"},
                    "me sel=1 | #c C {.amy,me}",
                    {"#c> {K} ⎈ 2 users, 0 operators", "#c> {B}{K} ⌘ zed{B} MODE #c +q amy"}, {"WHO #c"}}),
    CaseName);

// What the server sends once capabilities were enabled.
INSTANTIATE_TEST_SUITE_P(
    Capabilities, InboundHandlerTest,
    testing::Values(
        HandlerCase{"ExtendedJoinNamesTheChannelFirst", kJoined, {":zed!z@h JOIN #c zedaccount :Zed Real"},
                    "me sel=1 | #c C {@amy,+bob,me,zed}", {"#c> {B}{K} → zed{B} has joined #c"}, {}},
        HandlerCase{"OwnExtendedJoinOpensTheChannel", {}, {"> JOIN #new", ":me!u@h JOIN #new * :Full Name"}, "me sel=1 | #new C {me}",
                    {"#new> {B}{K} → me{B} has joined #new"}, {}},
        HandlerCase{"NamesWithEveryStatusAndMaskListTheNick",
                    {"> JOIN #c", ":me!u@h JOIN #c"},
                    {":srv 353 me = #c :@+amy!a@ahost +bob!b@bhost me!u@h", ":srv 366 me #c :End"},
                    "me sel=1 | #c C {@+amy,+bob,me}", {"#c> {K} ⎈ 3 users, 1 operators"}, {"WHO #c"}},
        // away-notify: the nick list greys the member; the reason is for its tooltip.
        HandlerCase{"AwaySetsTheMarkInEveryChannelWithTheReason",
                    Plus(kJoined, {"> JOIN #d", ":me!u@h JOIN #d", ":amy!a@h JOIN #d"}), {":amy!a@h AWAY :gone to lunch"},
                    "me sel=2 | #c C {@amy~gone to lunch,+bob,me} | #d C {me,amy~gone to lunch}", {}, {}},
        HandlerCase{"AwayWithoutReasonClearsTheMark", kJoined, {":amy!a@h AWAY :lunch", ":amy!a@h AWAY"},
                    kJoinedModel, {}, {}},
        HandlerCase{"AwayWithAnEmptyReasonClearsTheMark", kJoined, {":amy!a@h AWAY :lunch", ":amy!a@h AWAY :"},
                    kJoinedModel, {}, {}},
        HandlerCase{"AwayOfSomeoneInNoChannelChangesNothing", kJoined, {":zed!z@h AWAY :lunch"}, kJoinedModel, {}, {}},
        HandlerCase{"AwayAccountAndHostChangesShowNothing", kJoined,
                    {":amy!a@h AWAY :lunch", ":amy!a@h AWAY", ":amy!a@h ACCOUNT amyaccount", ":amy!a@h ACCOUNT *",
                     ":amy!a@h CHGHOST newuser new.host", ":amy!a@h CHGHOST", ":amy!a@h TAGMSG #c"},
                    kJoinedModel, {}, {}}),
    CaseName);

// Checks the user and host that Model() does not print, which is why this is not a table row. The
// names reply here lists full masks, and CHGHOST later replaces both parts.
TEST(InboundCapabilities, MasksFromNamesAndHostChangesReachTheNickList)
{
    InboundFixture f;
    f.Feed({"> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :@amy!a@ahost me!u@h", ":srv 366 me #c :End"});
    const auto channel = f.session->FindChannel(u"#c");
    // Stops the test here if the window is missing, because the next line goes through the
    // pointer.
    ASSERT_TRUE(channel);
    const NICK* amy = channel->nicks.Find(u"amy");
    ASSERT_NE(amy, nullptr);
    EXPECT_EQ(amy->user + u"@" + amy->host, u"a@ahost");
    f.Feed({":amy!a@ahost CHGHOST newuser new.host", ":me!u@h CHGHOST me2 cloaked.host"});
    // Looked up again after the feed, so the test does not depend on the member's entry staying at
    // the same address when its mask changes.
    amy = channel->nicks.Find(u"amy");
    EXPECT_EQ(amy->user + u"@" + amy->host, u"newuser@new.host");
    // Our own mask is kept on the session as well, apart from the entries in the nick lists, so it
    // needs its own check.
    EXPECT_EQ(f.session->ownUser + u"@" + f.session->ownHost, u"me2@cloaked.host");
}

// Under away-notify the server tells each change, so only a join without it asks WHO for the
// away marks.
TEST(InboundCapabilities, AwayNotifySparesTheWhoAfterAJoin)
{
    // Each case pairs the enabled capabilities with the lines that must go out. With none, the
    // join asks "WHO #c"; with away-notify among them, nothing is sent.
    const struct {
        std::vector<std::string> capabilities;
        std::vector<std::string> sent;
    } cases[] = {{{}, {"WHO #c"}}, {{"multi-prefix", "away-notify"}, {}}};
    for (const auto& c : cases) {
        InboundFixture f;
        // Has to come before the feed, because whether to send WHO is decided while the join's
        // lines are handled.
        f.session->SetCapabilities(c.capabilities);
        // Here kJoined is itself under test, so recording starts before it, unlike in the table
        // rows, where it is setup.
        f.StartRecording();
        f.Feed(kJoined);
        // The capability count, 0 or 2, tells in a failure message which case it was.
        EXPECT_EQ(f.SentSince(), c.sent) << c.capabilities.size();
    }
}

// Follows the allowance through fixed points in time. At 0 ms, five requests get three replies. At
// 1999 ms the next one is not yet due, and at 2000 ms one of two is answered. After another 60
// seconds the allowance is back at three and no higher, although 30 intervals have passed, so four
// requests get three replies.
TEST(InboundCtcp, RepliesArePacedPerSessionAndTheRestOnlyShown)
{
    InboundFixture f;
    auto now = std::chrono::steady_clock::time_point();
    // The clock reads the local variable by reference, so adding to it moves the session's time
    // forward and the test needs no real waiting.
    f.session->ctcpReplies.SetClock([&] { return now; });
    const std::string version = ":amy!a@h PRIVMSG me :\x01VERSION\x01";
    const std::string& reply = kVersionReply;
    const std::string answered = Codes("*> {K}*CTCP Version: amy");
    const std::string refused = answered + " (not answered: too many requests)";
    struct Step {
        std::chrono::milliseconds wait;
        int requests;
        int replies;
    };
    // Three at once, then one per two seconds; a long pause fills the bucket to three again.
    for (const Step& step : {Step{std::chrono::milliseconds(0), 5, 3}, Step{std::chrono::milliseconds(1999), 1, 0},
                             Step{std::chrono::milliseconds(1), 2, 1}, Step{std::chrono::milliseconds(60000), 4, 3}}) {
        now += step.wait;
        // Starting a new recording for each step keeps the lines and replies of earlier steps out
        // of its counts.
        f.StartRecording();
        f.Feed(std::vector<std::string>(static_cast<std::size_t>(step.requests), version));
        std::vector<std::string> shown(static_cast<std::size_t>(step.replies), answered);
        // Growing the list fills the rest with the refused text: for five requests and three
        // replies, three answered lines and then two refused ones. This relies on a step never
        // expecting more replies than requests. One line per request is right because no channel
        // is open, so the server window is not doubled by a second notice.
        shown.resize(static_cast<std::size_t>(step.requests), refused);
        EXPECT_EQ(f.SentSince(), std::vector<std::string>(static_cast<std::size_t>(step.replies), reply));
        EXPECT_EQ(f.Shown(), shown);
    }
    // TIME requests draw on the same allowance.
    f.StartRecording();
    // The clock has not moved since the last step, which used up all three replies, so this
    // request finds nothing left. A separate allowance for TIME would have answered it.
    f.Feed({":amy!a@h PRIVMSG me :\x01TIME\x01"});
    EXPECT_TRUE(f.SentSince().empty());
    EXPECT_EQ(f.Shown(), std::vector<std::string>{Codes("*> {K}*CTCP Time: amy (not answered: too many requests)")});
}

TEST(InboundHandOff, PlainPrivateMessagesOnlyReachTheChatbot)
{
    InboundFixture f;
    // Two of these lines qualify. The channel message, the CTCP request, the action, the notice
    // and the two messages tagged as coming from a bot must not reach the hook. The plain message
    // at the end shows that none of them stops later hand-offs.
    f.Feed(Plus(kJoined, {":amy!a@h PRIVMSG #c :channel", ":zed!z@h PRIVMSG me :\x01VERSION\x01",
                          ":zed!z@h PRIVMSG me :\x01" "ACTION waves\x01",
                          ":zed!z@h PRIVMSG me :hi \xc3\xa9", "@bot :helper!h@h PRIVMSG me :a bot",
                          "@draft/bot;time=2020-01-01T00:00:00.000Z :helper!h@h PRIVMSG me :a draft bot",
                          ":zed!z@h NOTICE me :a notice", ":zed!z@h PRIVMSG me :again"}));
    // The text arrives as the raw UTF-8 bytes of the line, and there is no " (played back)"
    // because messages without a time tag count as live.
    EXPECT_EQ(f.hooks.handOffs, (std::vector<std::string>{"zed hi \xc3\xa9", "zed again"}));
}

// The hand-off tells the chatbot which private messages are played back, as a bouncer replays
// them on attaching: one read as the session thread delivers it, arrived at a known time.
TEST(InboundHandOff, PlayedBackPrivateMessagesAreMarkedAndStillShown)
{
    InboundFixture f;
    f.Feed(kJoined);
    const std::vector<std::string> lines = {
        "@time=2020-03-01T10:00:00.000Z :zed!z@h PRIVMSG me :from 2020",
        ":znc BATCH +p1 znc.in/playback zed",
        "@batch=p1;time=2023-11-14T22:13:19.000Z :zed!z@h PRIVMSG me :in playback",
        ":znc BATCH -p1",
        "@time=2023-11-14T22:13:19.000Z :zed!z@h PRIVMSG me :just now",
        ":zed!z@h PRIVMSG me :unstamped",
    };
    // Feed passes single lines straight to HandleInbound, with no arrival time. This test needs
    // one to compare the time tags with, so it builds a batch and delivers it through the page.
    ReceivedBatch batch;
    batch.Reset(0);
    // The arrival is in milliseconds since 1970. The messages stamped 22:13:19 are one second old
    // and the one from 2020 is years old, so that one counts as played back and "just now" as
    // live.
    batch.SetArrival(1'700'000'000'000);  // 2023-11-14T22:13:20Z
    for (const std::string& line : lines) {
        // Each line is parsed into what Next returns for it before Add takes the text, so this
        // order has to be kept for every line.
        ParseLine(line, batch.Next(line.size()));
        batch.Add(line);
    }
    f.page.DeliverReceived(batch);
    // A bouncer's playback batch goes the way of the server's history: shown, never handed on.
    EXPECT_EQ(f.hooks.handOffs, (std::vector<std::string>{"zed from 2020 (played back)", "zed just now",
                                                          "zed unstamped"}));
    // Zed's query was opened last, so it is the back window. It holds four lines although three
    // were handed on: "in playback" has the same time stamp as "just now", so it is its batch, not
    // its age, that keeps it from the hook.
    EXPECT_EQ(f.session->windows.back()->lines.Size(), 4u);
}

// Seven requests give five offers. SEND, TSEND, ACCEPT and RESUME are recorded, even when
// addressed to a channel that has no window, while SENDX and CHAT are not. The closing \x01 stays
// in the recorded request, so whoever reads an offer has to expect it.
TEST(InboundHandOff, DccOffersRecordedWhateverTargetAndNeverShown)
{
    InboundFixture f;
    f.Feed(kJoined);
    f.StartRecording();
    f.Feed({":amy!a@h PRIVMSG me :\x01" "DCC TSEND f.txt 2130706433 5000 12\x01",
            ":bob!b@h PRIVMSG #nowindow :\x01" "DCC TSEND g 1 2 3\x01", ":bob!b@h PRIVMSG me :\x01" "DCC SEND g 1 2 3\x01",
            ":bob!b@h PRIVMSG me :\x01" "DCC SENDX g 1 2 3\x01", ":bob!b@h PRIVMSG me :\x01" "DCC CHAT chat 1 2\x01",
            ":bob!b@h PRIVMSG me :\x01" "DCC ACCEPT g 5000 7\x01", ":bob!b@h PRIVMSG me :\x01" "DCC RESUME g 5000 7\x01"});
    EXPECT_EQ(f.hooks.offers, (std::vector<std::string>{"amy DCC TSEND f.txt 2130706433 5000 12\x01",
                                                        "bob DCC TSEND g 1 2 3\x01", "bob DCC SEND g 1 2 3\x01",
                                                        "bob DCC ACCEPT g 5000 7\x01", "bob DCC RESUME g 5000 7\x01"}));
    // Neither the recorded nor the ignored requests may leave a trace: no notice such as other
    // CTCP requests get, no reply and no new query window for the sender.
    EXPECT_EQ(f.Shown(), std::vector<std::string>{});
    EXPECT_EQ(f.SentSince(), std::vector<std::string>{});
    EXPECT_EQ(f.Model(), kJoinedModel);
}

TEST(InboundCtcp, TimeAnsweredWithLocalTimeAndAnnounced)
{
    InboundFixture f;
    f.StartRecording();
    f.Feed({":amy!a@h PRIVMSG me :\x01TIME\x01"});
    const std::vector<std::string> sent = f.SentSince();
    // Guards the access to sent[0] below, which would be out of range if no reply had gone out.
    ASSERT_EQ(sent.size(), 1u);
    // The reply carries the real clock, so its form is checked and not its value: day, month and
    // four-digit year with dots, a comma, then the time, as in 01.02.2024,13:05:09.
    EXPECT_TRUE(std::regex_match(sent[0], std::regex("NOTICE amy :\x01TIME \\d\\d\\.\\d\\d\\.\\d{4},\\d\\d:\\d\\d:\\d\\d\x01")))
        << sent[0];
    EXPECT_EQ(f.Shown(), std::vector<std::string>{Codes("*> {K}*CTCP Time: amy")});
}

TEST(InboundMessages, NewQueryIsMarkedUnreadAndMemberLearnsUserAndHost)
{
    InboundFixture f;
    // kJoined lists amy without a mask, so the user and host can only come from the prefix of her
    // message.
    f.Feed(Plus(kJoined, {":amy!~amy@new.host PRIVMSG #c :hi", ":zed!z@h PRIVMSG me :psst"}));
    const auto channel = AsChannel(f.session->windows[0]);
    EXPECT_EQ(channel->nicks[0]->user, u"~amy");
    EXPECT_EQ(channel->nicks[0]->host, u"new.host");
    // Learning the mask must not reset what the names reply said about her.
    EXPECT_TRUE(channel->nicks[0]->op);
    EXPECT_EQ(f.session->windows[1]->unread, 1);
    // The two numbers differ by one: windows[1] is zed's query, but selected counts the server
    // window as 0, so 1 still means #c. Because the query is not the selected window, its message
    // counts as unread.
    EXPECT_EQ(f.session->selected, 1);
}

TEST(InboundMessages, MessagesAndActionsMarkTheMostRecentSpeaker)
{
    InboundFixture f;
    // The order matters. Bob speaks first and amy second, so a notice that counted as speaking
    // would put bob ahead again and fail the first check. Her action is sent as "AMY" and still
    // has to reach the member amy, and zed's message has no member to mark.
    f.Feed(Plus(kJoined, {":bob!b@h PRIVMSG #c :one", ":AMY!a@h PRIVMSG #c :\x01" "ACTION two\x01",
                          ":bob!b@h NOTICE #c :not a message", ":zed!z@h PRIVMSG #c :not a member"}));
    const auto channel = AsChannel(f.session->windows[0]);
    // Compares the marks with each other, not with fixed numbers: a higher one means having spoken
    // later, and 0 means not having spoken.
    EXPECT_GT(channel->nicks.Find(u"amy")->spoke, channel->nicks.Find(u"bob")->spoke);
    EXPECT_GT(channel->nicks.Find(u"bob")->spoke, 0u);
    EXPECT_EQ(channel->nicks.Find(u"me")->spoke, 0u);
}

TEST(InboundMessages, TopicOfShownChannelIsDrawn)
{
    InboundFixture f;
    // Because kJoined selects #c, its topic bar is the one on display and the change must reach
    // the view at once.
    f.Feed(Plus(kJoined, {":amy!a@h TOPIC #c :fresh topic"}));
    EXPECT_EQ(f.view.topic, "fresh topic");
    EXPECT_TRUE(f.page.IsTopicVisible());
}

// A topic arriving while the shown channel is paused changes the bar, not the lines: what the
// pause holds back stays back.
TEST(InboundMessages, TopicOfAPausedChannelShowsNoHeldBackLine)
{
    InboundFixture f;
    f.Feed(kJoined);
    f.page.TogglePause();
    // A copy of what is drawn, taken after pausing, so that it can be compared once more lines
    // have arrived.
    const std::vector<std::string> before = f.view.shown;
    f.Feed({":bob!b@h PRIVMSG #c :held back", ":amy!a@h TOPIC #c :fresh topic", ":srv 332 me #c :from the reply"});
    // The bar shows the later of the two topics, the one from the 332 reply, even while the lines
    // that announce them are held back.
    EXPECT_EQ(f.view.topic, "from the reply");
    EXPECT_EQ(f.view.shown, before);
    f.page.TogglePause();
    // Ending the pause draws the held lines at the end in order of arrival. The last three are one
    // for each line fed during the pause: the message, the topic change and the topic reply.
    const std::vector<std::string> released(f.view.shown.end() - 3, f.view.shown.end());
    EXPECT_EQ(released, (std::vector<std::string>{"<\x02" "bob\x02> held back",
                                                  Codes("{K} ⎈ {B}amy{B} changed the topic to: fresh topic"),
                                                  Codes("{K} ⎈ Topic: from the reply")}));
}

TEST(InboundNotifications, QuitAnnouncesNamesForEachChannelThatLostTheNick)
{
    InboundFixture f;
    // Amy is listed in #a and #c but not in #b, so her quit touches two of the three channels.
    f.Feed({"> JOIN #a", ":me!u@h JOIN #a", ":srv 353 me = #a :amy me", "> JOIN #b", ":me!u@h JOIN #b", ":srv 353 me = #b :me",
            "> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :amy"});
    std::vector<std::string> raised;
    // Set after the joins, since they change member lists too and their notifications would be
    // counted otherwise. The name is copied into a string, so nothing depends on the view once the
    // callback returns.
    f.page.SetPropertyChanged([&](std::string_view name) { raised.emplace_back(name); });
    f.Feed({":amy!a@h QUIT :gone"});
    // Counts "Names" alone, so other properties may be raised without breaking the test. Three
    // would mean that #b was announced although it lost nobody.
    EXPECT_EQ(std::count(raised.begin(), raised.end(), "Names"), 2);
}

// The server's tab is named after the network once the server says its name; a channel we
// were kicked from stands grey in the tab bar until we are back.
TEST(InboundWindowList, NetworkNameAndIdleWindows)
{
    InboundFixture f;
    f.session->host = u"irc.example";
    f.Feed(kJoined);
    // Entry 0 is the server's tab. Its name is taken from the host first, then from the display
    // name once that is set, and from the announced NETWORK above both.
    EXPECT_EQ(f.page.WindowList()[0].Name1, u"irc.example");
    f.session->displayName = u"My server";
    EXPECT_EQ(f.page.WindowList()[0].Name1, u"My server");
    f.Feed({":srv 005 me NETWORK=Libera CHANTYPES=# :are supported by this server"});
    EXPECT_EQ(f.page.WindowList()[0].Name1, u"Libera");

    const ItemColor grey{255, 128, 128, 128};
    f.Feed({":amy!a@h KICK #c me :out"});
    // Entry 1 is #c, which the kick leaves in the list without members. Joining again must give it
    // a colour other than grey.
    EXPECT_EQ(f.page.WindowList()[1].ColorX(), grey);
    f.Feed({":me!u@h JOIN #c"});
    EXPECT_NE(f.page.WindowList()[1].ColorX(), grey);
    // A welcome drops the network name that came with the earlier 005, so the tab falls back to
    // the display name and not to the host.
    f.Feed({":srv 001 me :Welcome"});
    EXPECT_EQ(f.page.WindowList()[0].Name1, u"My server") << "a new connection names its network again";
}

TEST(InboundMessages, OwnJoinKeepsOurMaskUntilTheNextWelcome)
{
    InboundFixture f;
    // The order is what is tested: our JOIN brings u and h, and the bare "me" in the names reply
    // after it must not blank them.
    f.Feed(kJoined);  // the names reply after our JOIN lists us without user and host
    EXPECT_EQ(f.session->ownUser, u"u");
    EXPECT_EQ(f.session->ownHost, u"h");
    // The welcome starts a new registration, in which the server may show us under another host,
    // so the old mask is cleared and not kept until the next join.
    f.Feed({":srv 001 me :Welcome"});
    EXPECT_EQ(f.session->ownHost, u"");
}

}  // namespace
}  // namespace parlix::engine
