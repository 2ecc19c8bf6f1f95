// Typed client commands to the exact protocol lines they send, and the lines menus and scripts
// have always sent, which must reach the server byte for byte as before.
#include "commands/command_processor.h"

#include "commands/command_help.h"
#include "commands/command_suggestions.h"
#include "commands/tab_completion.h"
#include "session_fixture.h"
#include "settings/ignore_list.h"
#include "settings/settings_store.h"

namespace parlix::commands {
namespace {

using Lines = std::vector<std::string>;
using ShownLines = std::vector<std::pair<int, std::string>>;

// typed line, selected window (0 server, 1 "#a", 2 query "bob") -> sent lines, shown lines
struct TypedCase {
    // Becomes the last part of the gtest name, so it must be unique within its suite and hold
    // letters, digits or underscores.
    const char* name;
    std::u16string typed;
    // Chosen before the line runs; the same numbers mark the window in each shown pair.
    int selected;
    // Compared whole and in order: an empty list demands that nothing goes out, not that the
    // output is ignored.
    Lines sent;
    // Covers every window, so an empty list also rules out an echo or an error in a window other
    // than the selected one.
    ShownLines shown;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TypedCase.
// Without it a failing row is printed as raw bytes.
void PrintTo(const TypedCase& row, std::ostream* out) { *out << row.name; }

// Runs one row per test on a fresh session, with bob's host known in "#a" so that the ban rows can
// tell a known nick from an unknown one.
class TypedCommandTest : public test::SessionFixture, public testing::WithParamInterface<TypedCase> {
protected:
    TypedCommandTest()
    {
        // "/ban bob" takes the host from this entry and gives "*!*@h.example". Nobody lists carl,
        // so "/ban carl" falls back to "carl!*@*".
        engine::NICK bob;
        bob.nick = u"bob";
        bob.user = u"b";
        bob.host = u"h.example";
        channel->nicks.push_back(std::make_shared<engine::NICK>(bob));
    }
};

// Each row checks both outputs, so a command that is refused with a usage line must also send
// nothing.
TEST_P(TypedCommandTest, SendsTheWireLines)
{
    const auto& row = GetParam();
    // Must precede ExecuteLine, because the selected window supplies the default target: "/part"
    // sends "part #a" in window 1 but asks for a channel in window 2.
    Select(row.selected);
    ExecuteLine(session, row.typed);
    EXPECT_EQ(Sent(), row.sent);
    EXPECT_EQ(Shown(), row.shown);
}

// What the nick menu, the topic dialog, the channel-list button, the demo scripts and startup
// commands send: each line as it went out before the client knew these commands.
INSTANTIATE_TEST_SUITE_P(
    UnchangedMenuAndScriptLines, TypedCommandTest,
    testing::Values(
        TypedCase{"MenuWhois", u"/WHOIS bob", 1, {"WHOIS bob"}, {}},
        TypedCase{"MenuKickWithReason", u"/KICK #a bob :Get lost!", 1, {"KICK #a bob :Get lost!"}, {}},
        TypedCase{"MenuKickFromAnotherWindow", u"/KICK #a bob :go away now", 2, {"KICK #a bob :go away now"}, {}},
        TypedCase{"MenuBanUnknownHost", u"/MODE #a +b *!*@", 1, {"MODE #a +b *!*@"}, {}},
        TypedCase{"MenuBan", u"/MODE #a +b *!*@h.example", 1, {"MODE #a +b *!*@h.example"}, {}},
        TypedCase{"MenuOp", u"/MODE #a +o bob", 1, {"MODE #a +o bob"}, {}},
        TypedCase{"MenuDeop", u"/MODE #a -o bob", 1, {"MODE #a -o bob"}, {}},
        TypedCase{"MenuVoice", u"/MODE #a +v bob", 1, {"MODE #a +v bob"}, {}},
        TypedCase{"MenuDevoice", u"/MODE #a -v bob", 1, {"MODE #a -v bob"}, {}},
        TypedCase{"MenuHalfop", u"/MODE #a +h bob", 1, {"MODE #a +h bob"}, {}},
        TypedCase{"MenuDehalfop", u"/MODE #a -h bob", 1, {"MODE #a -h bob"}, {}},
        TypedCase{"MenuOwner", u"/MODE #a +q bob", 1, {"MODE #a +q bob"}, {}},
        TypedCase{"MenuDeowner", u"/MODE #a -q bob", 1, {"MODE #a -q bob"}, {}},
        TypedCase{"TopicRequest", u"/TOPIC #a", 1, {"TOPIC #a"}, {}},
        TypedCase{"TopicDialog", u"/TOPIC #a :a new topic", 1, {"TOPIC #a :a new topic"}, {}},
        TypedCase{"TopicDialogEmptyClears", u"/TOPIC #a :", 1, {"TOPIC #a :"}, {}},
        TypedCase{"ChannelListButton", u"/LIST", 1, {"LIST"}, {}},
        TypedCase{"ScriptJoin", u"/join #demo1", 0, {"join #demo1"}, {}},
        TypedCase{"ScriptMotd", u"/MOTD", 0, {"MOTD"}, {}},
        TypedCase{"TypedModeLowerCase", u"/mode #a +o bob", 1, {"mode #a +o bob"}, {}},
        TypedCase{"ServerWindowLineWithoutSlash", u"TOPIC #a some text", 0, {"TOPIC #a some text"}, {}},
        TypedCase{"UnknownCommandRaw", u"/samode #a +o bob", 1, {"samode #a +o bob"}, {}},
        TypedCase{"TopicWithColonAsTyped", u"/topic #c :text", 0, {"topic #c :text"}, {}}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// Rows for lines the client completes itself. A forwarded command keeps its typed case ("/Topic"
// gives "Topic #a"), while "/ban", "/op" and "/back" are sent as MODE or AWAY in capitals. Text
// with blanks gets a colon and a one-word topic does not: "/topic word" gives "topic #a word".
// Modes go three to a line, so "/op a b c d" becomes "+ooo a b c" and then "+o d". A missing
// channel or argument shows one line in the selected window and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    ClientCommands, TypedCommandTest,
    testing::Values(
        TypedCase{"TopicInChannel", u"/topic some text", 1, {"topic #a :some text"}, {}},
        TypedCase{"TopicNamedChannel", u"/topic #test some text", 0, {"topic #test :some text"}, {}},
        TypedCase{"TopicOneWordNeedsNoColon", u"/topic word", 1, {"topic #a word"}, {}},
        TypedCase{"TopicAsked", u"/Topic", 1, {"Topic #a"}, {}},
        TypedCase{"TopicInServerWindowNeedsAChannel", u"/topic some text", 0, {},
                  {{0, "/topic needs a channel: name one, or type it in a channel window."}}},
        TypedCase{"AwayWithBlanks", u"/away back in ten minutes", 0, {"away :back in ten minutes"}, {}},
        TypedCase{"AwayAloneEndsIt", u"/away", 1, {"away"}, {}},
        TypedCase{"Back", u"/back", 2, {"AWAY"}, {}},
        TypedCase{"PartSelected", u"/part", 1, {"part #a"}, {}},
        TypedCase{"PartWithReason", u"/part see you all", 1, {"part #a :see you all"}, {}},
        TypedCase{"PartNamedWithReason", u"/PART #b bye now", 2, {"PART #b :bye now"}, {}},
        TypedCase{"PartInQueryNeedsAChannel", u"/part", 2, {},
                  {{2, "/part needs a channel: name one, or type it in a channel window."}}},
        TypedCase{"QuitDefaultReason", u"/quit", 0, {"quit :Leaving"}, {}},
        TypedCase{"QuitReason", u"/QUIT gone for now", 1, {"QUIT :gone for now"}, {}},
        TypedCase{"KickWithReason", u"/kick bob go away", 1, {"kick #a bob :go away"}, {}},
        TypedCase{"KickWithoutReason", u"/kick bob", 1, {"kick #a bob"}, {}},
        TypedCase{"KickWithoutNick", u"/kick", 1, {}, {{1, "Usage: /kick [#channel] nick [reason]"}}},
        TypedCase{"BanKnownHost", u"/ban bob", 1, {"MODE #a +b *!*@h.example"}, {}},
        TypedCase{"BanUnknownHost", u"/ban carl", 1, {"MODE #a +b carl!*@*"}, {}},
        TypedCase{"BanMask", u"/ban *!*@spam.example", 1, {"MODE #a +b *!*@spam.example"}, {}},
        TypedCase{"BanNamedChannel", u"/ban #b x!*@*", 0, {"MODE #b +b x!*@*"}, {}},
        TypedCase{"Unban", u"/unban *!*@spam.example", 1, {"MODE #a -b *!*@spam.example"}, {}},
        TypedCase{"OpThreeToALine", u"/op a b c d", 1, {"MODE #a +ooo a b c", "MODE #a +o d"}, {}},
        TypedCase{"Deop", u"/deop a b", 1, {"MODE #a -oo a b"}, {}},
        TypedCase{"Voice", u"/voice a", 1, {"MODE #a +v a"}, {}},
        TypedCase{"Devoice", u"/devoice a", 1, {"MODE #a -v a"}, {}},
        TypedCase{"Halfop", u"/halfop a", 1, {"MODE #a +h a"}, {}},
        TypedCase{"DehalfopNamedChannel", u"/dehalfop #b a", 0, {"MODE #b -h a"}, {}},
        TypedCase{"OpInQueryNeedsAChannel", u"/op a", 2, {},
                  {{2, "/op needs a channel: name one, or type it in a channel window."}}},
        TypedCase{"OpWithoutNick", u"/op", 1, {}, {{1, "Usage: /op nick…"}}},
        TypedCase{"InviteToSelected", u"/invite carl", 1, {"invite carl #a"}, {}},
        TypedCase{"InviteNamed", u"/invite carl #b", 2, {"invite carl #b"}, {}},
        TypedCase{"ModeOfSelected", u"/mode +m", 1, {"mode #a +m"}, {}},
        TypedCase{"ModeAsked", u"/mode", 1, {"mode #a"}, {}},
        TypedCase{"ModeOfANick", u"/mode me +i", 0, {"mode me +i"}, {}},
        TypedCase{"NoticeText", u"/notice bob hi there", 1, {"NOTICE bob :hi there"},
                  {{1, "\x02me\x02 \xE2\x86\x92 \x02-bob-\x02 :hi there"}}},
        TypedCase{"NoticeWithoutText", u"/notice bob", 1, {}, {{1, "Usage: /notice target text"}}},
        TypedCase{"WhoisQueryUser", u"/whois", 2, {"whois bob"}, {}},
        TypedCase{"WhoisNamed", u"/whois carl", 1, {"whois carl"}, {}},
        TypedCase{"Nick", u"/nick newme", 0, {"nick newme"}, {}},
        TypedCase{"NickWithoutName", u"/nick", 0, {}, {{0, "Usage: /nick newnick"}}},
        TypedCase{"ListFilter", u"/list *linux*", 0, {"list *linux*"}, {}},
        TypedCase{"NamesOfSelected", u"/names", 1, {"names #a"}, {}},
        TypedCase{"NamesNamed", u"/names #b", 1, {"names #b"}, {}},
        TypedCase{"RawIsQuote", u"/raw PRIVMSG #a :hi there", 1, {"PRIVMSG #a :hi there"}, {}},
        TypedCase{"HelpOneCommand", u"/help /kick", 1, {}, {{1, "/kick [#channel] nick [reason]"}}},
        TypedCase{"HelpUnknown", u"/help frobnicate", 0, {}, {{0, "There is no command /frobnicate."}}}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

using TypedCommandsTest = test::SessionFixture;

// The stored reason takes the place of "Leaving", which the QuitDefaultReason row expects when
// nothing is stored.
TEST_F(TypedCommandsTest, QuitGivesTheStoredReason)
{
    // Must be written before "/quit" runs. The fixture has already loaded the settings from its
    // own folder, so loading does not undo this value.
    settings::WriteRootText(settings::keys::kQuitReason, u"off to bed");
    ExecuteLine(session, u"/quit");
    EXPECT_EQ(Sent(), Lines{"quit :off to bed"});
}

// Checks the full list first, then help on a single script, all in the server window and without
// sending anything.
TEST_F(TypedCommandsTest, HelpListsEveryCommandThenTheScripts)
{
    // The second script has no name and so cannot be typed as a command; the list must end with
    // "/greet" and show no entry for it.
    test::InstallScripts({{u"greet", {1, u"/quote HI"}}, {u"", {1, u"x"}}});
    ExecuteLine(session, u"/help");
    const auto shown = Shown();
    // Fatal on purpose: back() on an empty vector further down would be undefined behaviour.
    ASSERT_FALSE(shown.empty());
    // Matches a whole line in window 0, including the two leading blanks, so a changed indent or
    // argument hint fails too.
    const auto has = [&](const std::string& text) {
        return std::find(shown.begin(), shown.end(), std::pair<int, std::string>{0, text}) != shown.end();
    };
    // A sample of the commands rather than the full list, with the heading and the named script
    // added.
    for (const char* line : {"  /away [text]", "  /clear", "  /help [command]", "  /topic [#channel] [text]",
                             "  /whois nick", "Your scripts:", "  /greet"}) {
        EXPECT_TRUE(has(line)) << line;
    }
    // The scripts come after the commands.
    EXPECT_EQ(shown.back(), (std::pair<int, std::string>{0, "  /greet"}));
    EXPECT_EQ(Sent(), Lines{});
    // Typed in capitals to show that the lookup ignores case, while the answer uses the script's
    // stored spelling.
    ExecuteLine(session, u"/help GREET");
    EXPECT_EQ(Shown().back(), (std::pair<int, std::string>{0, "/greet runs one of your scripts."}));
}

// The steps share one session and one stored list, so their order matters: later ones change or
// remove what earlier ones added.
TEST_F(TypedCommandsTest, IgnoreAndUnignoreChangeTheStoredList)
{
    // A bare nick grows to "eve!*@*" and "*@spam.example" to "*!*@spam.example". Kinds are shown
    // in a fixed order, so "dcc ctcp" comes back as "ctcp,dcc". "EVE" meets the existing eve entry
    // and replaces its kinds instead of adding a second one.
    const std::pair<std::u16string, std::string> steps[] = {
        {u"/ignore", "The ignore list is empty."},
        {u"/ignore eve", "Ignoring eve!*@* (all)."},
        {u"/IGNORE *@spam.example dcc ctcp", "Ignoring *!*@spam.example (ctcp,dcc)."},
        {u"/ignore EVE messages", "Ignoring eve!*@* (messages)."},
        {u"/ignore bob smells", "Usage: /ignore [nick|mask [messages,notices,actions,ctcp,dcc|all]]"},
        {u"/unignore carl", "carl!*@* is not on the ignore list."},
        {u"/unignore *@spam.example", "No longer ignoring *!*@spam.example."},
    };
    for (const auto& [typed, shown] : steps) {
        ExecuteLine(session, typed);
        // Shown returns everything since the session began, so only the last line belongs to this
        // step.
        EXPECT_EQ(Shown().back(), (std::pair<int, std::string>{0, shown}));
    }
    // What the steps leave behind: eve narrowed from all to messages, the spam mask added and
    // removed again, and bob never added because "smells" is no kind.
    EXPECT_EQ(settings::ReadIgnoreList(), (std::vector<settings::IgnoreEntry>{{u"eve!*@*", settings::kIgnoreMessages}}));
    ExecuteLine(session, u"/ignore");
    const auto shown = Shown();
    // With one entry left the answer is a heading and one line, so the last two lines are all of
    // it.
    EXPECT_EQ(std::vector(shown.end() - 2, shown.end()),
              (ShownLines{{0, "Ignored:"}, {0, "  eve!*@* (messages)"}}));
    // Sent was not called before, so this covers every step above: ignoring is purely local.
    EXPECT_EQ(Sent(), Lines{});
}

// Every command /help names is offered as a suggestion and completes with Tab.
TEST_F(TypedCommandsTest, SuggestionsAndCompletionKnowEveryCommand)
{
    // One list serves both halves of the test: the search for each help word and the Tab
    // completion below.
    const auto suggestions = CommandSuggestions();
    // Empty topic and no scripts, so the lines hold the general help without any script names.
    for (const auto& line : HelpLines(u"", {})) {
        // Command lines start with two blanks and a slash; headings and other text are skipped.
        if (!line.starts_with(u"  /")) continue;
        // Cuts the command out of its help line. In "  /away [text]" the blank is found at 7, and
        // 7 - 2 gives the five characters "/away". "  /clear" has no later blank, so find returns
        // npos and min falls back to the size: 8 - 2 gives "/clear".
        const std::u16string word = line.substr(2, std::min(line.find(u' ', 2), line.size()) - 2);
        // A suggestion may carry more text after the command, hence the prefix test instead of
        // equality.
        const bool offered = std::any_of(suggestions.begin(), suggestions.end(),
                                         [&](const std::u16string& s) { return s.starts_with(word); });
        // Narrowing each char16_t is enough for the message because command names are ASCII.
        EXPECT_TRUE(offered) << std::string(word.begin(), word.end());
    }
    CompletionNames names;
    names.commands = suggestions;
    // Candidates end with a blank, ready for the first argument. "/unb" fits one command, while
    // "/de" below fits three, expected in alphabetical order.
    EXPECT_EQ(CompletionCandidates(u"/unb", true, names), (std::vector<std::u16string>{u"/unban "}));
    EXPECT_EQ(CompletionCandidates(u"/de", true, names),
              (std::vector<std::u16string>{u"/dehalfop ", u"/deop ", u"/devoice "}));
}

}  // namespace
}  // namespace parlix::commands
