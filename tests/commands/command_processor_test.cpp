// Typed lines to the exact protocol lines, echoes and history entries they produce.
#include "commands/command_processor.h"

#include <atomic>
#include <thread>

#include "commands/command_environment.h"
#include "commands/command_hooks.h"
#include "commands/command_suggestions.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/utf_text.h"
#include "session_fixture.h"
#include "support/ui_services_fake.h"

namespace parlix::commands {
namespace {

using Lines = std::vector<std::string>;
using ShownLines = std::vector<std::pair<int, std::string>>;
using HistoryEntries = std::vector<std::pair<int, std::u16string>>;

// As a target: no window is named, so the line goes to the selected one.
constexpr int kNone = -1;

// input, selected window, target, plain-only -> sent lines, shown lines, history entries
struct LineCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::u16string input;
    // Counts as the session does: 0 is the server window, 1 the channel #a and 2 the query bob. 7
    // lies past the end.
    int selected;
    // A window given here takes the line, its echo and its history entry instead of the selected
    // one: "/me nods" typed in 1 with target 2 goes to bob.
    int target;
    // Marks an answer: a leading slash is then plain text, the echo carries an [AI] tag, and
    // nothing is sent to a server window, where text would otherwise go out raw.
    bool plainOnly;
    Lines sent;
    // Window number and UTF-8 text, formatting codes included. Literals such as "\x02" "Bob" are
    // split because a hex escape takes in every hex digit that follows, and B is one.
    ShownLines shown;
    // Window number and the line as it was typed, slash included, but without what was cut off.
    HistoryEntries history;
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure instead of
// the raw struct.
void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

class ExecuteLineTest : public test::SessionFixture, public testing::WithParamInterface<LineCase> {};

// Runs one row from a fresh fixture and compares everything the line left behind. The empty lists
// matter as much as the full ones: they show that nothing was sent or echoed.
TEST_P(ExecuteLineTest, SendsShowsAndRemembers)
{
    const auto& row = GetParam();
    // The selection has to be in place before the line runs, as a row without a target depends on
    // it.
    Select(row.selected);
    ExecuteLine(session, row.input, WindowAt(row.target), row.plainOnly);
    EXPECT_EQ(Sent(), row.sent);
    EXPECT_EQ(Shown(), row.shown);
    EXPECT_EQ(History(), row.history);
}

// The input is split at line feeds, empty lines are skipped and each remaining line is run by
// itself. A carriage return or NUL inside a line cuts off the rest, so "hi\rQUIT" in #a sends just
// "PRIVMSG #a :hi". A command has to match its exact form, blanks included; otherwise the line
// goes out raw without its slash: "/msg Bob" sends "msg Bob", while "/msg Bob " sends an empty
// message.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExecuteLineTest,
    testing::Values(
        LineCase{"ChannelText", u"hello", 1, kNone, false,
                 {"PRIVMSG #a :hello"}, {{1, "\x02<me>\x02 hello"}}, {{1, u"hello"}}},
        LineCase{"QueryText", u"hi there", 2, kNone, false,
                 {"PRIVMSG bob :hi there"}, {{2, "\x02<me>\x02 hi there"}}, {{2, u"hi there"}}},
        LineCase{"TwoLines", u"hello\nworld", 1, kNone, false,
                 {"PRIVMSG #a :hello", "PRIVMSG #a :world"},
                 {{1, "\x02<me>\x02 hello"}, {1, "\x02<me>\x02 world"}}, {{1, u"hello"}, {1, u"world"}}},
        LineCase{"EmptyLineBetweenIsSkipped", u"hello\r\n\r\nworld", 1, kNone, false,
                 {"PRIVMSG #a :hello", "PRIVMSG #a :world"},
                 {{1, "\x02<me>\x02 hello"}, {1, "\x02<me>\x02 world"}}, {{1, u"hello"}, {1, u"world"}}},
        LineCase{"ServerWindowTextIsRaw", u"JOIN #test", 0, kNone, false, {"JOIN #test"}, {}, {{0, u"JOIN #test"}}},
        LineCase{"SelectionPastTheEndSendsNothing", u"hello", 7, kNone, false, {}, {}, {{0, u"hello"}}},
        LineCase{"MsgUpperCase", u"/MSG Bob hi", 1, kNone, false,
                 {"PRIVMSG Bob :hi"}, {{1, "\x02me\x02 \xE2\x86\x92 \x02" "Bob\x02 :hi"}}, {{1, u"/MSG Bob hi"}}},
        LineCase{"MsgEchoInServerWindow", u"/msg Bob hi", 0, kNone, false,
                 {"PRIVMSG Bob :hi"}, {{0, "\x02me\x02 \xE2\x86\x92 \x02" "Bob\x02 :hi"}}, {{0, u"/msg Bob hi"}}},
        LineCase{"MsgWithoutBlankAfterTargetIsRaw", u"/msg Bob", 1, kNone, false, {"msg Bob"}, {}, {{1, u"/msg Bob"}}},
        LineCase{"MsgEmptyText", u"/msg Bob ", 1, kNone, false,
                 {"PRIVMSG Bob :"}, {{1, "\x02me\x02 \xE2\x86\x92 \x02" "Bob\x02 :"}}, {{1, u"/msg Bob "}}},
        LineCase{"MsgTwoBlanksIsRaw", u"/msg  Bob hi", 1, kNone, false, {"msg  Bob hi"}, {}, {{1, u"/msg  Bob hi"}}},
        LineCase{"CtcpRequest", u"/ctcp Bob version", 2, kNone, false,
                 {"PRIVMSG Bob :\x01version\x01"}, {{2, "\x02me\x02 \xE2\x86\x92 \x02" "Bob\x02 :version"}},
                 {{2, u"/ctcp Bob version"}}},
        LineCase{"MeInChannel", u"/me waves", 1, kNone, false,
                 {"PRIVMSG #a :\x01" "ACTION waves\x01"}, {{1, "* \x02me\x02 waves"}}, {{1, u"/me waves"}}},
        LineCase{"MeToTargetQuery", u"/ME nods", 1, 2, false,
                 {"PRIVMSG bob :\x01" "ACTION nods\x01"}, {{2, "* \x02me\x02 nods"}}, {{2, u"/ME nods"}}},
        LineCase{"MeInServerWindowSaysWhy", u"/me waves", 0, kNone, false, {},
                 {{0, "\"/me\" needs a channel or query window: open one and try again."}}, {{0, u"/me waves"}}},
        LineCase{"QuoteUnchanged", u"/quote PRIVMSG #a :hello there", 1, kNone, false,
                 {"PRIVMSG #a :hello there"}, {}, {{1, u"/quote PRIVMSG #a :hello there"}}},
        LineCase{"ClearWithBlankIsRaw", u"/clear ", 1, kNone, false, {"clear "}, {}, {{1, u"/clear "}}},
        LineCase{"LoneSlashSendsEmptyLine", u"/", 0, kNone, false, {""}, {}, {{0, u"/"}}},
        LineCase{"ShellWithoutBlankIsRaw", u"/shell", 0, kNone, false, {"shell"}, {}, {{0, u"/shell"}}},
        LineCase{"ServerCommandRaw", u"/mode #a +o bob", 1, kNone, false, {"mode #a +o bob"}, {}, {{1, u"/mode #a +o bob"}}},
        LineCase{"AnswerGoesToTargetQuery", u"thanks", 1, 2, true,
                 {"PRIVMSG bob :thanks"}, {{2, "\x02<me>\x02 \x03" "14[AI]\x03 thanks"}}, {{2, u"thanks"}}},
        LineCase{"AnswerWithSlashIsText", u"/quit now", 1, 2, true,
                 {"PRIVMSG bob :/quit now"}, {{2, "\x02<me>\x02 \x03" "14[AI]\x03 /quit now"}}, {{2, u"/quit now"}}},
        LineCase{"AnswerWithoutTargetInServerWindow", u"hi", 0, kNone, true, {}, {}, {{0, u"hi"}}},
        LineCase{"AnswerToServerWindowSendsNothing", u"hi", 1, 0, true, {}, {}, {{0, u"hi"}}},
        LineCase{"TextForServerWindowTargetIsRaw", u"JOIN #b", 1, 0, false, {"JOIN #b"}, {}, {{0, u"JOIN #b"}}},
        LineCase{"CarriageReturnCannotStartACommand", u"hi\rQUIT", 1, kNone, false,
                 {"PRIVMSG #a :hi"}, {{1, "\x02<me>\x02 hi"}}, {{1, u"hi"}}},
        LineCase{"NulCannotStartACommand", std::u16string(u"JOIN #x\0QUIT", 12), 0, kNone, false,
                 {"JOIN #x"}, {}, {{0, u"JOIN #x"}}},
        LineCase{"QuoteCutAtCarriageReturn", u"/quote PING a\rQUIT", 0, kNone, false,
                 {"PING a"}, {}, {{0, u"/quote PING a"}}},
        LineCase{"LineFeedStartsANewLine", u"/msg bob hi\r\nQUIT", 0, kNone, false,
                 {"PRIVMSG bob :hi", "QUIT"}, {{0, "\x02me\x02 \xE2\x86\x92 \x02" "bob\x02 :hi"}},
                 {{0, u"/msg bob hi"}, {0, u"QUIT"}}},
        LineCase{"AnswerLinesStayText", u"a\nQUIT", 1, 2, true,
                 {"PRIVMSG bob :a", "PRIVMSG bob :QUIT"},
                 {{2, "\x02<me>\x02 \x03" "14[AI]\x03 a"}, {2, "\x02<me>\x02 \x03" "14[AI]\x03 QUIT"}},
                 {{2, u"a"}, {2, u"QUIT"}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

using CommandProcessorTest = test::SessionFixture;

TEST_F(CommandProcessorTest, DisconnectedLineIsDroppedWhole)
{
    // Gives /clear something to remove: were the command still run without a connection, this line
    // would be gone.
    session->windows.front()->lines.Append(u"kept");
    Select(1);
    const auto connection = session->Connection();
    session->SetConnection(nullptr);
    // One line of each kind: text, a command that works locally and a raw one. Even /clear, which
    // sends nothing, is dropped and leaves no history entry.
    for (const auto* line : {u"hello", u"/clear", u"/quote PING x"}) ExecuteLine(session, line);
    session->SetConnection(connection);
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(Shown(), (ShownLines{{1, "kept"}}));
    EXPECT_EQ(History(), HistoryEntries{});
}

// Both windows hold a line, so the check shows that the other one is spared. The upper-case
// spelling works as well.
TEST_F(CommandProcessorTest, ClearEmptiesTheSelectedWindowAndRedrawsIt)
{
    channel->lines.Append(u"old");
    query->lines.Append(u"other");
    Select(1);
    ExecuteLine(session, u"/CLEAR");
    EXPECT_EQ(Shown(), (ShownLines{{2, "other"}}));
    EXPECT_TRUE(view.shown.empty());
    // The view is told once to replace its content, since removing lines from the model alone
    // would leave the old text on screen.
    EXPECT_EQ(view.replaced, 1);
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(CommandProcessorTest, QueryOpensOrSelectsByNameAsTheServerComparesIt)
{
    ExecuteLine(session, u"/query BOB");  // the same nick for the server
    // Window 2 is the query bob, so no second window is opened for another spelling of the same
    // nick.
    EXPECT_EQ(session->selected, 2);
    ExecuteLine(session, u"/query Bobby");
    ASSERT_EQ(session->windows.size(), 3u);
    EXPECT_EQ(session->windows.back()->name, u"Bobby");
    // The numbering starts at 1 for the first entry of windows, so the new third entry is selected
    // as 3.
    EXPECT_EQ(session->selected, 3);
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(CommandProcessorTest, ShellHandsTheWholeRestToTheDesktop)
{
    test::UiServicesFake desktop;
    SetDesktopServices(&desktop);
    // Blanks and the semicolon reach the desktop as part of one string; nothing here splits it or
    // hands it to a shell.
    ExecuteLine(session, u"/shell /tmp/a file; echo x");
    // With nothing after the blank there is nothing to open, so the list below keeps its single
    // entry.
    ExecuteLine(session, u"/shell ");
    // The fake is a local object, so the pointer to it is withdrawn before it goes out of scope.
    SetDesktopServices(nullptr);
    EXPECT_EQ(desktop.opened, std::vector<std::u16string>{u"/tmp/a file; echo x"});
    EXPECT_EQ(Sent(), Lines{});
}

// Off the UI thread the line runs there while the caller waits, so a script that sends a line and
// then another sees them handled in order, and never touches the model from its own thread.
TEST_F(CommandProcessorTest, OffTheUiThreadTheLineRunsThereWhileTheCallerWaits)
{
    Select(1);
    // Written by the worker and read by this thread, hence atomic.
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        ExecuteLine(session, u"from a worker");
        returned = true;
    });
    // This thread plays the UI thread and has to run the queued work itself. Joining first would
    // hang: the worker waits for its line to be run, and this thread would wait for the worker.
    EXPECT_TRUE(dispatcher.DrainUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(Sent(), Lines{"PRIVMSG #a :from a worker"});
    EXPECT_EQ(History(), (HistoryEntries{{1, u"from a worker"}}));
}

// A caller waiting for the UI thread gives up when the page closes its session, so closing
// never waits for it, and the line is not run afterwards.
TEST_F(CommandProcessorTest, OffTheUiThreadAClosingPageDropsTheLine)
{
    Select(1);
    std::thread worker([&] { ExecuteLine(session, u"too late"); });
    while (dispatcher.Pending() == 0) std::this_thread::yield();  // the worker waits for the UI thread now
    // Nothing has been drained yet, so the join below can return only because closing the session
    // releases the waiting worker.
    page->CloseSession();
    worker.join();
    // Runs whatever the worker left in the queue, to show that a late call no longer does
    // anything.
    dispatcher.Drain();
    EXPECT_EQ(History(), HistoryEntries{});
}

TEST_F(CommandProcessorTest, StartupCommandsActAsTypedInTheServerWindow)
{
    // The channel is selected on purpose: the history entries under 0 show that startup commands
    // go to the server window whatever is selected.
    Select(1);
    CommandHooks hooks;
    hooks.RunStartupCommand(*page, u"JOIN #x");
    hooks.RunStartupCommand(*page, u"/msg NickServ identify");
    EXPECT_EQ(Sent(), (Lines{"JOIN #x", "PRIVMSG NickServ :identify"}));
    EXPECT_EQ(History(), (HistoryEntries{{0, u"JOIN #x"}, {0, u"/msg NickServ identify"}}));
}

// A JOIN the user sends, typed or from a startup command, asks for its window to be shown when
// the server has joined us; other lines and the engine's own rejoins ask nothing.
TEST_F(CommandProcessorTest, JoinsTheUserSendsAreNotedAsAskedFor)
{
    // Compares names by the session's own rule, so a channel is recognised in whatever spelling
    // the server treats as equal.
    const auto same = [this](std::u16string_view a, std::u16string_view b) { return session->SameName(a, b); };
    // One JOIN can name several channels, separated by commas. The word after the list is the key
    // and not a channel.
    ExecuteLine(session, u"/join #a,#b key");
    ExecuteLine(session, u"/quote JOIN #c");
    // JOIN inside a message's text is not a join, so #d must not be noted.
    ExecuteLine(session, u"/msg bob JOIN #d");
    EXPECT_EQ(Sent(), (Lines{"join #a,#b key", "JOIN #c", "PRIVMSG bob :JOIN #d"}));
    for (const char* channel : {"#a", "#b", "#c"}) {
        EXPECT_TRUE(session->requestedJoins.Take(engine::ToUtf16(channel), same)) << channel;
    }
    EXPECT_FALSE(session->requestedJoins.Take(u"#d", same));
}

// A page model without a session ignores the command. The bound page then sends its own, so the
// single line in Sent shows both halves.
TEST_F(CommandProcessorTest, RunCommandNeedsABoundSession)
{
    engine::ChatPageModel unbound(dispatcher);
    RunCommand(unbound, u"JOIN #x");
    RunCommand(*page, u"JOIN #y");
    EXPECT_EQ(Sent(), Lines{"JOIN #y"});
}

}  // namespace
}  // namespace parlix::commands
