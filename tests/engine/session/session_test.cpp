// The session thread against a scripted loopback server: registration, the receive loop and
// its hand-off to the UI thread, PING, the end of a connection, reconnecting and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/default_identity.h"
#include "engine/session/protocol_line.h"
#include "engine/session/session_hooks.h"
#include "engine/session/session_list.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/scripted_irc_server.h"

namespace parlix::engine {
namespace {

// Records the lines the session thread passes to the trigger check, and the startup commands.
class RecordingHooks : public SessionHooks {
public:
    void CheckTriggers(ChatPageModel& page, std::string_view line, const std::function<void()>& beforeRun) override
    {
        // The line that "runs a script": it hands over what came before and shows one line.
        if (line == runScriptOn) {
            beforeRun();
            page.AddLine(nullptr, u"script output");
        }
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
        m_changed.notify_all();
    }
    void RunStartupCommand(ChatPageModel&, std::u16string_view command) override
    {
        startupCommands.emplace_back(command);
    }
    // Waits until count lines were seen; the generous limit only stops a broken test.
    bool WaitForLines(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_lines.size() >= count; });
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    std::vector<std::u16string> startupCommands;  // UI thread only
    std::string runScriptOn;  // set before connecting

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

class SessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        session->host = u"127.0.0.1";
        session->port = server.Port();
        page = std::make_unique<ChatPageModel>(dispatcher, &hooks);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([this] { return identity; });
    }

    bool DrainUntil(const std::function<bool()>& done) { return dispatcher.DrainUntil(done); }

    // Connects and plays registration up to the welcome, which the UI thread has applied.
    void ConnectAndRegister()
    {
        page->Connect();
        ASSERT_TRUE(server.Accept());
        server.Welcome();
        ASSERT_TRUE(DrainUntil([&] { return session->registration == 2; }));
    }

    // The server window's stored lines without CR LF.
    std::vector<std::string> ServerWindow() const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < session->lines.Size(); ++i) lines.emplace_back(session->lines.TextUtf8(i));
        return lines;
    }
    bool ServerWindowHas(const std::string& line) const
    {
        const auto lines = ServerWindow();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    settings::IdentityValues identity{u"amy", u"ident", u"Amy Pond"};
    test::ScriptedIrcServer server;
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    RecordingHooks hooks;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::unique_ptr<ChatPageModel> page;  // declared last: destroyed (and joined) first
};

// A line that runs a script first hands over the lines of its read before it, so the script's
// output lands between them and the line itself; the lines after it follow in order.
TEST_F(SessionTest, AScriptsOutputFollowsTheLinesReceivedBeforeIt)
{
    hooks.runScriptOn = ":s 999 amy :two";
    ConnectAndRegister();
    const std::size_t before = session->lines.Size();
    server.Send(":s 999 amy :one\r\n:s 999 amy :two\r\n:s 999 amy :three\r\n");
    ASSERT_TRUE(DrainUntil([&] { return session->lines.Size() >= before + 4; }));
    const auto lines = ServerWindow();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{":s 999 amy :one", "script output", ":s 999 amy :two", ":s 999 amy :three"}));
}

// "x" and fourteen times "é": 29 bytes, the most of the nick that fits in 30.
const std::string kCutNick = [] {
    std::string nick = "x";
    for (int i = 0; i < 14; ++i) nick += "\xC3\xA9";
    return nick;
}();

struct RegistrationCase {
    const char* name;
    settings::IdentityValues identity;
    std::u16string password;
    std::vector<std::string> sent;   // "ACCOUNT" stands for the account's name
    std::vector<std::string> shown;  // after the connect line
};

class RegistrationTest : public SessionTest, public testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationTest, SendsAndShowsTheRegistrationLines)
{
    const RegistrationCase& c = GetParam();
    identity = c.identity;
    session->password = c.password;
    page->Connect();
    ASSERT_TRUE(server.Accept());
    ASSERT_FALSE(server.WaitForLine("NICK").empty());
    ASSERT_TRUE(DrainUntil([&] { return session->lines.Size() == c.shown.size() + 1; }));

    const std::string account = ToUtf8(AccountName());
    const auto expand = [&](std::vector<std::string> lines) {
        for (std::string& line : lines) {
            if (const auto at = line.find("ACCOUNT"); at != std::string::npos) line.replace(at, 7, account);
        }
        return lines;
    };
    EXPECT_EQ(server.Lines(), expand(c.sent));
    std::vector<std::string> shown = ServerWindow();
    EXPECT_TRUE(shown.front().starts_with("\x03" "12")) << shown.front();
    EXPECT_TRUE(shown.front().ends_with("Connecting to 127.0.0.1:" + std::to_string(server.Port()))) << shown.front();
    shown.erase(shown.begin());
    EXPECT_EQ(shown, expand(c.shown));
    EXPECT_EQ(session->registration, 1);
    EXPECT_EQ(page->Sev(), 2);
    EXPECT_EQ(ToUtf8(session->Identity().nick), expand(c.sent).back().substr(5));
}

INSTANTIATE_TEST_SUITE_P(
    Identities, RegistrationTest,
    testing::Values(
        RegistrationCase{"NoPassword",
                         {u"amy", u"ident", u"Amy Pond"},
                         u"",
                         {"CAP LS 302", "USER ident 0 * :Amy Pond", "NICK amy"},
                         {"\x03" "12 \xe2\x86\x92 CAP: LS 302", "\x03" "12 \xe2\x86\x92 USER: ident 0 * :Amy Pond",
                          "\x03" "12 \xe2\x86\x92 NICK: amy"}},
        RegistrationCase{"PasswordSentButNeverShown",
                         {u"amy", u"ident", u"Amy Pond"},
                         u"s3cret",
                         {"CAP LS 302", "PASS s3cret", "USER ident 0 * :Amy Pond", "NICK amy"},
                         {"\x03" "12 \xe2\x86\x92 CAP: LS 302", "\x03" "12 \xe2\x86\x92 PASS: *",
                          "\x03" "12 \xe2\x86\x92 USER: ident 0 * :Amy Pond",
                          "\x03" "12 \xe2\x86\x92 NICK: amy"}},
        RegistrationCase{"PasswordWithLineBreakCannotAddACommand",
                         {u"amy", u"ident", u"Amy Pond"},
                         u"pw\r\nQUIT",
                         {"CAP LS 302", "PASS pw", "USER ident 0 * :Amy Pond", "NICK amy"},
                         {"\x03" "12 \xe2\x86\x92 CAP: LS 302", "\x03" "12 \xe2\x86\x92 PASS: *",
                          "\x03" "12 \xe2\x86\x92 USER: ident 0 * :Amy Pond",
                          "\x03" "12 \xe2\x86\x92 NICK: amy"}},
        // A nick far longer than any server takes would never be sent: it goes out cut to 30
        // bytes at a character boundary ("x" and fourteen two-byte letters), and the user is told.
        RegistrationCase{"OverlongNickIsCutAtACharacterBoundary",
                         {u"x" + std::u16string(5000, u'\u00E9'), u"ident", u"Amy Pond"},
                         u"",
                         {"CAP LS 302", "USER ident 0 * :Amy Pond", "NICK " + kCutNick},
                         {"\x03" "04The nick was longer than the server takes (30 bytes) and was cut to \xE2\x80\x9C" +
                              kCutNick + "\xE2\x80\x9D.",
                          "\x03" "12 \xe2\x86\x92 CAP: LS 302", "\x03" "12 \xe2\x86\x92 USER: ident 0 * :Amy Pond",
                          "\x03" "12 \xe2\x86\x92 NICK: " + kCutNick}},
        RegistrationCase{"EmptyIdentityUsesDefaults",
                         {},
                         u"",
                         {"CAP LS 302", "USER User 0 * :ACCOUNT", "NICK User41"},
                         {"\x03" "12 \xe2\x86\x92 CAP: LS 302", "\x03" "12 \xe2\x86\x92 USER: User 0 * :ACCOUNT",
                          "\x03" "12 \xe2\x86\x92 NICK: User41"}}),
    [](const auto& info) { return info.param.name; });

// Each chunk is written in one write; when a chunk completes lines, the test waits until the
// session thread has taken them before writing the next, so a line cut between chunks is really
// cut between two reads.
struct Chunk {
    std::string bytes;
    std::size_t linesAfter;
};

struct StreamCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<std::string> lines;
};

class ReceiveLoopTest : public SessionTest, public testing::WithParamInterface<StreamCase> {};

TEST_P(ReceiveLoopTest, HandsOverEveryCompleteLineOnceWholeAndInOrder)
{
    const StreamCase& c = GetParam();
    ConnectAndRegister();
    const std::size_t before = hooks.Lines().size();
    for (const Chunk& chunk : c.chunks) {
        server.Send(chunk.bytes);
        if (chunk.linesAfter > 0) {
            ASSERT_TRUE(hooks.WaitForLines(before + chunk.linesAfter));
        }
    }
    const auto seen = hooks.Lines();
    EXPECT_EQ(std::vector<std::string>(seen.begin() + static_cast<long>(before), seen.end()), c.lines);
    // Unhandled numerics are shown raw, so the handed-over lines appear in the server window.
    ASSERT_TRUE(DrainUntil([&] { return ServerWindowHas(c.lines.back()); }));
    const auto shown = ServerWindow();
    EXPECT_EQ(std::vector<std::string>(shown.end() - static_cast<long>(c.lines.size()), shown.end()), c.lines);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Streams, ReceiveLoopTest,
    testing::Values(
        StreamCase{"FragmentCompletedByTheNextRead",
                   {{":s 371 amy :first\r\n:s 371 amy :sec", 1}, {"ond\r\n", 2}},
                   {":s 371 amy :first", ":s 371 amy :second"}},
        StreamCase{"SeveralLinesInOneRead",
                   {{":s 371 amy :a\r\n:s 371 amy :b\r\n:s 371 amy :c\r\n", 3}},
                   {":s 371 amy :a", ":s 371 amy :b", ":s 371 amy :c"}},
        StreamCase{"LineFeedOnly", {{":s 371 amy :a\n:s 371 amy :b\n", 2}}, {":s 371 amy :a", ":s 371 amy :b"}},
        StreamCase{"NulShownAndTheRestOfItsLineKept",
                   {{":s 371 amy :a\0shown\r\n:s 371 amy :b\r\n"s, 2}},
                   {":s 371 amy :a\xE2\x90\x80shown", ":s 371 amy :b"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SessionTest, PingIsAnsweredOnTheSessionThreadAndNotShown)
{
    ConnectAndRegister();
    server.Send("PING :irc.test 12345\r\n");
    // No draining: the answer must not wait for the UI thread.
    EXPECT_EQ(server.WaitForLine("PONG"), "PONG :irc.test 12345");
    server.Send(":s 371 amy :after\r\n");
    ASSERT_TRUE(DrainUntil([&] { return ServerWindowHas(":s 371 amy :after"); }));
    for (const std::string& line : ServerWindow()) EXPECT_EQ(line.find("PING"), std::string::npos) << line;
}

TEST_F(SessionTest, PongEchoesThePingTokenByteForByte)
{
    ConnectAndRegister();
    server.Send("PING :\xff\xfe\x80 tok\xc3\r\n");
    EXPECT_EQ(server.WaitForLine("PONG"), "PONG :\xff\xfe\x80 tok\xc3");
}

// A UI thread that takes in nothing (a script waiting for its child process) holds up reading
// for a moment at most: behind megabytes of channel traffic, PING is still answered.
TEST_F(SessionTest, PingBehindAFloodIsAnsweredWhileTheUiThreadTakesNothing)
{
    ConnectAndRegister();
    // About 25 MB: far more reads than the reader lets wait for the UI thread in a flood.
    std::string flood;
    const std::string text(100, 'x');
    for (int i = 0; i < 200000; ++i) flood += ":bob!b@h PRIVMSG #c :" + text + std::to_string(i) + "\r\n";
    flood += "PING :behind\r\n";
    server.Send(flood);
    EXPECT_EQ(server.WaitForLine("PONG", 30000), "PONG :behind");
}

// Appends from the UI thread as many lines as it takes to fill the connection's buffers many
// times over; none of them may wait for the network. Returns how many were queued before the
// connection ended.
int FloodWithNumberedLines(const SERVER& session)
{
    // About 10 MB: more than the server's small receive buffer and our largest send buffer hold.
    constexpr int kLines = 20000;
    const std::string filler(460, 'f');
    int queued = 0;
    for (int i = 0; i < kLines; ++i) {
        const SendResult result = SendProtocolLine(session, "PRIVMSG #a :" + std::to_string(i) + " " + filler);
        EXPECT_NE(result, SendResult::TooLong);
        queued += result == SendResult::Queued ? 1 : 0;
    }
    return queued;
}

TEST_F(SessionTest, ServerThatStopsReadingEndsTheSessionAfterTheSendTimeout)
{
    page->SetSendTimeout(std::chrono::milliseconds(300));
    // Unpaced, so the flood fills the kernel's buffers at once.
    page->SetSendPace({.burst = 1, .interval = {}});
    ConnectAndRegister();
    server.PauseReading();
    EXPECT_GT(FloodWithNumberedLines(*session), 0);

    ASSERT_TRUE(DrainUntil([&] { return !page->HasSessionThread(); }));
    EXPECT_TRUE(ServerWindowHas("\x03" "04Connection closed: the server took no data for 0.3 s."));
    EXPECT_EQ(session->Outgoing(), nullptr);
    EXPECT_EQ(SendProtocolLine(*session, "PRIVMSG #a :later"), SendResult::NotConnected);

    // What got through came whole and in order.
    server.ResumeReading();
    ASSERT_TRUE(server.WaitForClientClose());
    const auto lines = server.Lines();
    const auto first = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("PRIVMSG"); });
    ASSERT_NE(first, lines.end());
    for (auto line = first; line != lines.end(); ++line) {
        const std::string number = std::to_string(line - first);
        ASSERT_EQ(line->substr(0, 13 + number.size()), "PRIVMSG #a :" + number + " ");
        ASSERT_EQ(line->size(), 13 + number.size() + 460);
    }
}

TEST_F(SessionTest, DisconnectSendsQuitBehindTheLinesStillWaiting)
{
    ConnectAndRegister();
    SendProtocolLine(*session, "PRIVMSG #a :see you");
    page->CloseSession();
    EXPECT_FALSE(page->HasSessionThread());
    ASSERT_TRUE(server.WaitForClientClose());
    const auto lines = server.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), (std::vector<std::string>{"PRIVMSG #a :see you", "QUIT :Leaving"}));
}

TEST_F(SessionTest, DisconnectFromAServerThatStopsReadingWaitsOnlyBriefly)
{
    page->SetSendTimeout(std::chrono::hours(1));
    ConnectAndRegister();
    server.PauseReading();
    FloodWithNumberedLines(*session);
    page->CloseSession();  // waits at most ChatPageModel::kQuitWait for the QUIT to go out
    EXPECT_FALSE(page->HasSessionThread());
    EXPECT_EQ(session->Connection(), nullptr);
}

// The server's length, and the NICK line that follows its 005 (empty: none, the nick fits).
struct NickLengthCase {
    const char* name;
    const char* token;
    const char* sent;
};

class NickLengthTest : public SessionTest, public testing::WithParamInterface<NickLengthCase> {};

TEST_P(NickLengthTest, ANickLongerThanTheServerTakesIsCutWhenItsLengthArrives)
{
    identity.nick = u"amyamyamyamy";
    page->Connect();
    ASSERT_TRUE(server.Accept());
    ASSERT_FALSE(server.WaitForLine("NICK amyamyamyamy").empty());
    server.Send(std::string(":s 001 amyamyamyamy :Welcome\r\n:s 005 amyamyamyamy ") + GetParam().token +
                " :are supported\r\n");
    ASSERT_TRUE(DrainUntil([&] { return session->support.NickLength() > 0; }));
    server.Send("PING :after\r\n");
    ASSERT_FALSE(server.WaitForLine("PONG :after").empty());
    std::vector<std::string> nickLines;
    for (const std::string& line : server.Lines()) {
        if (line.starts_with("NICK ") && line != "NICK amyamyamyamy") nickLines.push_back(line);
    }
    const std::string sent = GetParam().sent;
    EXPECT_EQ(nickLines, sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{sent});
}

INSTANTIATE_TEST_SUITE_P(Servers, NickLengthTest,
                         testing::Values(NickLengthCase{"Shorter", "NICKLEN=9", "NICK amyamyamy"},
                                         NickLengthCase{"LongEnough", "NICKLEN=30", ""}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SessionTest, NickInUseIsRetriedOnlyDuringRegistration)
{
    page->Connect();
    ASSERT_TRUE(server.Accept());
    server.WaitForLine("NICK amy");
    server.Send(":s 433 * amy :Nickname is already in use\r\n");
    const std::string retry = [&] {
        std::string line;
        DrainUntil([&] { return !(line = server.WaitForLine("NICK", 10)).empty(); });
        return line;
    }();
    // The identity has no second nick, so the nick with "_" is tried first.
    EXPECT_EQ(retry, "NICK amy_");
    const std::string chosen = retry.substr(5);

    server.Send(":s 001 " + chosen + " :Welcome\r\n:s 433 " + chosen + " amy :Nickname is already in use\r\n");
    ASSERT_TRUE(DrainUntil([&] { return ServerWindowHas(":s 433 " + chosen + " amy :Nickname is already in use"); }));
    server.Send("PING :sync\r\n");
    server.WaitForLine("PONG :sync");
    int nickLines = 0;
    for (const std::string& line : server.Lines()) nickLines += line.starts_with("NICK ") ? 1 : 0;
    EXPECT_EQ(nickLines, 2);
    EXPECT_EQ(ToUtf8(session->Identity().nick), chosen);
}

TEST_F(SessionTest, ServerCloseEndsTheSessionAndReconnectKeepsItsState)
{
    session->startupCommands = u"JOIN #a\rJOIN #b";
    ConnectAndRegister();
    server.Send(":s 376 amy :End of MOTD\r\n");
    ASSERT_TRUE(DrainUntil([&] { return hooks.startupCommands.size() == 2; }));

    server.CloseClient();
    ASSERT_TRUE(DrainUntil([&] { return !page->HasSessionThread(); }));
    EXPECT_EQ(session->Connection(), nullptr);
    EXPECT_EQ(session->registration, 0);
    EXPECT_TRUE(page->ShowReconnectButton());
    const std::size_t kept = session->lines.Size();

    ConnectAndRegister();
    server.Send(":s 376 amy :End of MOTD\r\n");
    server.Send(":s 371 amy :after motd\r\n");
    ASSERT_TRUE(DrainUntil([&] { return ServerWindowHas(":s 371 amy :after motd"); }));
    EXPECT_GT(session->lines.Size(), kept);
    EXPECT_EQ(hooks.startupCommands, (std::vector<std::u16string>{u"JOIN #a", u"JOIN #b"}));  // not again
}

TEST_F(SessionTest, CloseSessionWhileBlockedInARead)
{
    AddSession(session);
    bool closed = false;
    page->SetSessionClosedHandler([&] { closed = true; });
    ConnectAndRegister();
    page->CloseSession();  // returns only after the session thread has ended
    EXPECT_FALSE(page->HasSessionThread());
    EXPECT_TRUE(closed);
    EXPECT_EQ(FindSession(session->Handle()), nullptr);
    EXPECT_TRUE(server.WaitForClientClose());
    dispatcher.Drain();
    page->Connect();  // a closed session is not reopened
    EXPECT_FALSE(page->HasSessionThread());
}

TEST_F(SessionTest, ClosingWhileConnectingEndsTheThread)
{
    server.StallNewConnections();
    page->Connect();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the connect start waiting
    page->CloseSession();
    EXPECT_FALSE(page->HasSessionThread());
}

TEST_F(SessionTest, FailedTlsHandshakeSendsNothingInClear)
{
    session->useTls = true;
    session->password = u"s3cret";
    page->Connect();
    ASSERT_TRUE(server.Accept());
    server.Send("this is not a TLS server\r\n");
    server.CloseClient();
    ASSERT_TRUE(DrainUntil([&] { return !page->HasSessionThread(); }));
    for (const std::string& line : server.Lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos);
        EXPECT_FALSE(line.starts_with("USER") || line.starts_with("NICK") || line.starts_with("PASS")) << line;
    }
    EXPECT_EQ(session->registration, 0);
}

}  // namespace
}  // namespace parlix::engine
