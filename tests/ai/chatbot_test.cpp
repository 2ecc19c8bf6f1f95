// The chatbot end to end: private messages on a connected session, a loopback service, and the
// answers, notices and limits that follow.
#include "ai/chatbot.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "ai/answer_text.h"
#include "ai/service_answer.h"
#include "ai/service_request.h"
#include "commands/script_run.h"
#include "commands/session_fixture.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/received_batch.h"
#include "engine/session/session_hooks.h"
#include "engine/store/line_time.h"
#include "settings/settings_keys.h"
#include "support/http_test_server.h"

namespace parlix::ai {
namespace {

using Lines = std::vector<std::string>;

constexpr int kServerWindow = 0;
constexpr int kQueryBob = 2;
const std::string kBobAnswer = "Hello bob";
constexpr bool kLive = true;

// The content is pasted in unescaped, so it must already be valid inside a JSON string: a line
// break is written as backslash and n, and a bare quote would end the string early.
std::string ChoicesReply(std::string_view content)
{
    return R"({"choices":[{"index":0,"message":{"role":"assistant","content":")" + std::string(content) + R"("}}]})";
}

test::HttpReply Reply(std::string body, int status = 200)
{
    test::HttpReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = std::move(body);
    return reply;
}

// A reply whose connection closes after body: short of its announced length (withLength), or
// without one, so the client sees the close as the body's end.
test::HttpReply CutReply(std::string body, bool withLength)
{
    auto reply = Reply(body);
    if (withLength) reply.headers.emplace_back("Content-Length", std::to_string(body.size() + 100));
    reply.contentLength = false;
    return reply;
}

// The service takes the request but withholds its reply until Release(), which keeps the worker
// busy for as long as a test needs.
test::HttpReply HeldReply(std::string body)
{
    auto reply = Reply(std::move(body));
    reply.hold = test::HttpReply::Hold::HoldReply;
    return reply;
}

// An answer streamed as the chat-completions services do, one event per chunk.
test::HttpReply StreamReply(std::vector<std::string> chunks)
{
    test::HttpReply reply;
    reply.headers = {{"Content-Type", "text/event-stream; charset=utf-8"}};
    reply.chunks = std::move(chunks);
    return reply;
}

std::string Delta(std::string_view text)
{
    return R"(data: {"choices":[{"index":0,"delta":{"content":")" + std::string(text) + R"("}}]})" + "\n\n";
}

const std::string kStreamEnd = "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"
                               "data: [DONE]\n\n";

class ChatbotTest : public test::SessionFixture {
protected:
    ChatbotTest() = default;
    explicit ChatbotTest(engine::SessionHooks* hooks) : SessionFixture(hooks) {}

    ChatbotSettings Settings() const
    {
        ChatbotSettings settings;
        settings.server =
            u"http://127.0.0.1:" + engine::ToUtf16(std::to_string(service.Port())) + u"/v1/chat/completions?unused=1";
        // Each message alone and no rate per nick, unless a test is about them: so these tests
        // also hold the single-message requests byte for byte.
        settings.conversationMessages = 0;
        settings.answersPerNickPerMinute = 60;
        settings.answerLines = settings::keys::kMostAiAnswerLines;
        return settings;
    }

    // Runs the UI thread's tasks until a window shows a line containing text.
    bool DrainUntilShown(int window, const std::string& text)
    {
        return dispatcher.DrainUntil([&] { return IsShown(window, text); });
    }
    bool IsShown(int window, const std::string& text) const
    {
        const auto shown = Shown();
        return std::ranges::any_of(shown, [&](const auto& line) {
            return line.first == window && line.second.find(text) != std::string::npos;
        });
    }
    // The lines shown in a window.
    Lines WindowLines(int shownIn) const
    {
        Lines lines;
        for (const auto& [window, text] : Shown()) {
            if (window == shownIn) lines.push_back(text);
        }
        return lines;
    }
    Lines ServerLines() const { return WindowLines(kServerWindow); }
    // What bob's query shows besides our answers: the failure lines of his requests.
    Lines BobNotes() const
    {
        Lines notes;
        for (auto& line : WindowLines(kQueryBob)) {
            if (!line.starts_with("\x02<me>")) notes.push_back(std::move(line));
        }
        return notes;
    }
    // The bodies the service received, in order.
    Lines Bodies() const
    {
        Lines bodies;
        for (const auto& request : service.Requests()) bodies.push_back(request.body);
        return bodies;
    }
    static std::string Body(std::string_view message, std::u16string_view model = u"")
    {
        return RequestBody(Service::Generic, message, model);
    }
    ChatbotSettings Streaming() const
    {
        auto settings = Settings();
        settings.stream = true;
        return settings;
    }
    // Messages that arrive while the worker answers another one wait their turn.
    bool HandOffUntil(std::string_view message, const std::function<bool()>& done)
    {
        HandOffPrivateMessage(*page, u"bob", message, kLive);
        return dispatcher.DrainUntil(done);
    }
    bool HandOffUntilRequested(std::string_view message, std::size_t count)
    {
        return HandOffUntil(message, [&] { return service.Requests().size() >= count; });
    }
    void AnswerOne(std::u16string_view sender, std::string_view message, const std::string& answer, int window)
    {
        HandOffPrivateMessage(*page, sender, message, kLive);
        ASSERT_TRUE(DrainUntilShown(window, answer));
    }

    test::HttpTestServer service;
    // People take their time: every look at the clock is five seconds on, so no test but the
    // echoing peer's looks like a program replying at once.
    Chatbot::Clock::time_point now{};
    bool humanPace = true;
    std::unique_ptr<Chatbot> chatbot = std::make_unique<Chatbot>(*page, [this] {
        if (humanPace) now += std::chrono::seconds(5);
        return now;
    });
};

struct AnswerCase {
    const char* name;
    std::string content;  // as it stands in the reply's JSON string
    // The text to wait for. With several lines it is the last one, so the earlier ones are out by
    // the time the sent lines are compared.
    std::string lastShown;
    Lines sent;
};

// GoogleTest finds this through the type's namespace and prints the row's name instead of its raw
// bytes.
void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class ChatbotAnswerTest : public ChatbotTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ChatbotAnswerTest, PrivateMessageIsAnsweredInTheSendersQuery)
{
    const auto& row = GetParam();
    service.Reply(Reply(ChoicesReply(row.content)));
    chatbot->Start(Settings());
    ASSERT_TRUE(chatbot->Running());

    // The message ends in a two-byte UTF-8 character, so the request is also checked with text
    // beyond ASCII.
    AnswerOne(u"bob", "hi \xC3\xA9", row.lastShown, kQueryBob);
    EXPECT_EQ(Sent(), row.sent);
    // Matters for the "/quit" row: run as a command, the answer would have ended the session.
    EXPECT_TRUE(session->IsConnected());

    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/v1/chat/completions");
    const std::string body = RequestBody(Service::Generic, "hi \xC3\xA9", u"");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    // The header must count bytes, as size() does, not characters.
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()));
    // Settings() leaves the key empty, and then no Authorization header may be sent at all.
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    EXPECT_EQ(ServerLines(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ChatbotAnswerTest,
    testing::Values(AnswerCase{"OneLine", kBobAnswer, kBobAnswer, {"PRIVMSG bob :Hello bob"}},
                    AnswerCase{"CommandIsSentAsText", "/quit", "/quit", {"PRIVMSG bob :/quit"}},
                    AnswerCase{"TwoLinesAreTwoMessages", "first\\nsecond", "second",
                               {"PRIVMSG bob :first", "PRIVMSG bob :second"}},
                    AnswerCase{"FormattingCodesKept", "\\u0002bold\\u0002", "bold",
                               {"PRIVMSG bob :\x02" "bold\x02"}},
                    // An answer is never a CTCP request in the user's name.
                    AnswerCase{"CtcpMarkersRemoved", "\\u0001DCC SEND x 2130706433 6379 1\\u0001", "DCC SEND",
                               {"PRIVMSG bob :DCC SEND x 2130706433 6379 1"}},
                    AnswerCase{"NulRemovedAndTheRestKept", "one\\u0000two", "onetwo", {"PRIVMSG bob :onetwo"}},
                    AnswerCase{"BareCarriageReturnSplitsLikeALineFeed", "first\\rsecond", "second",
                               {"PRIVMSG bob :first", "PRIVMSG bob :second"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatbotTest, KeyAndModelGoToTheGenericServer)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    auto settings = Settings();
    settings.key = u"sk-test";
    settings.model = u"local-model";
    chatbot->Start(settings);
    AnswerOne(u"bob", "hi", kBobAnswer, kQueryBob);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(requests[0].body, RequestBody(Service::Generic, "hi", u"local-model"));
}

TEST_F(ChatbotTest, AnswerLongerThanAnIrcLineArrivesWholeInSeveralMessages)
{
    std::string answer;
    for (int i = 0; i < 600; ++i) answer += "\xC3\xA9";  // no blank to cut at: cut between characters
    service.Reply(Reply(ChoicesReply(answer)));
    chatbot->Start(Settings());
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->windows[1]->lines.Size() > 0; }));
    std::string received;
    const auto sent = Sent();
    EXPECT_GE(sent.size(), 2u);
    for (const auto& line : sent) {
        ASSERT_TRUE(line.starts_with("PRIVMSG bob :")) << line;
        received += line.substr(13);
    }
    EXPECT_EQ(received, answer);
}

// An answer of many lines would hold the pacing for minutes: ten lines go, and the server
// window says that the rest was dropped.
TEST_F(ChatbotTest, AnAnswerOfManyLinesSendsItsShareAndSaysTheRestWasDropped)
{
    std::string answer;
    for (int i = 0; i < 300; ++i) answer += "line " + std::to_string(i) + "\\n";
    service.Reply(Reply(ChoicesReply(answer)));
    chatbot->Start(Settings());
    AnswerOne(u"bob", "hi", "line " + std::to_string(commands::kMaxAnswerLines - 1), kQueryBob);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), commands::kMaxAnswerLines);
    EXPECT_EQ(sent.back(), "PRIVMSG bob :line " + std::to_string(commands::kMaxAnswerLines - 1));
    const auto lines = ServerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("at most " + std::to_string(commands::kMaxAnswerLines) + " lines"), std::string::npos);
}

TEST_F(ChatbotTest, ClosedQueryIsOpenedAgainRatherThanAnsweringInTheSelectedChannel)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    chatbot->Start(Settings());
    // Selects a window other than the one the answer belongs in. Carol has no query yet, so an
    // answer sent to the selected window would go to the channel.
    Select(1);
    AnswerOne(u"carol", "hi", kBobAnswer, 3);
    EXPECT_EQ(session->windows.back()->name, u"carol");
    EXPECT_EQ(Sent(), Lines{"PRIVMSG carol :Hello bob"});
}

TEST_F(ChatbotTest, ReplyWithoutAnswerSendsNothingSaysSoAndTheWorkerGoesOn)
{
    service.Reply(Reply("<html><body><h1>Welcome to the hotel network</h1></body></html>"));
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    chatbot->Start(Settings());
    HandOffPrivateMessage(*page, u"bob", "first", kLive);
    ASSERT_TRUE(service.WaitForRequests(1));
    ASSERT_TRUE(HandOffUntilRequested("second", 2));
    ASSERT_TRUE(DrainUntilShown(kQueryBob, kBobAnswer));
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :Hello bob"});
    EXPECT_EQ(BobNotes(), Lines{"\x03" "04AI chatbot: the reply from 127.0.0.1 is not JSON."});
    EXPECT_EQ(ServerLines(), Lines{});
    EXPECT_EQ(Bodies(), (Lines{Body("first"), Body("second")}));
}

// While bob's first message is answered, three more wait; the fifth and sixth are refused and
// bob is told so once, by notice. Carol has a queue of her own.
TEST_F(ChatbotTest, MessagesWhileBusyWaitInOrderAndTheRestAreToldBusyOnce)
{
    service.Reply(HeldReply(ChoicesReply("one")));
    service.Reply(Reply(ChoicesReply("more")));
    chatbot->Start(Settings());
    EXPECT_TRUE(chatbot->HandOff(u"bob", "first", kLive));
    ASSERT_TRUE(service.WaitForRequests(1));
    const struct {
        std::u16string nick;
        const char* message;
        bool taken;
    } cases[] = {{u"bob", "2", true},    {u"Bob", "3", true},   {u"bob", "4", true},
                 {u"bob", "5", false},   {u"bob", "6", false},  {u"carol", "c", true}};
    for (const auto& c : cases) EXPECT_EQ(chatbot->HandOff(c.nick, c.message, kLive), c.taken) << c.message;
    dispatcher.Drain();
    EXPECT_EQ(Sent(), Lines{"NOTICE bob :Busy answering your earlier messages; this one was not taken."});
    service.Release();
    Lines answers;
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        for (auto& line : Sent()) answers.push_back(std::move(line));
        return answers.size() == 5;
    }));
    EXPECT_EQ(answers, (Lines{"PRIVMSG bob :one", "PRIVMSG bob :more", "PRIVMSG bob :more", "PRIVMSG bob :more",
                              "PRIVMSG carol :more"}));
    EXPECT_EQ(Bodies(), (Lines{Body("first"), Body("2"), Body("3"), Body("4"), Body("c")}));
    EXPECT_EQ(ServerLines(), Lines{});
}

// The server's pacing may still hold an answer when the next one comes: the next waits behind
// it, so each nick gets what its query shows as sent.
TEST_F(ChatbotTest, AnAnswerThatComesWhileTheLastStillWaitsGoesOutBehindIt)
{
    const auto held = std::make_shared<engine::OutgoingQueue>();  // no writer takes from it
    session->SetOutgoing(held);
    service.Reply(Reply(ChoicesReply("to bob")));
    service.Reply(Reply(ChoicesReply("to carol")));
    chatbot->Start(Settings());
    AnswerOne(u"bob", "hi", "to bob", kQueryBob);
    AnswerOne(u"carol", "hi", "to carol", 3);
    Lines waiting;
    for (std::string line; held->TryTake(line, engine::OutgoingQueue::Clock::now()); held->Written()) {
        waiting.push_back(line.substr(0, line.size() - 2));
    }
    session->SetOutgoing(link->queue);
    EXPECT_EQ(waiting, (Lines{"PRIVMSG bob :to bob", "PRIVMSG carol :to carol"}));
    EXPECT_EQ(ServerLines(), Lines{});
}

// A service that trickles its answer (two bytes a second, for ever) must not hold the chatbot:
// Stop gives the request up at once, and a Start right after answers with a fresh worker.
TEST_F(ChatbotTest, StopDuringRequestAbortsItAndStartAnswersAgainAtOnce)
{
    test::HttpReply trickled = Reply(ChoicesReply(std::string(100000, 'x')));
    trickled.trickle = std::chrono::milliseconds(500);
    service.Reply(trickled);
    chatbot->Start(Settings());
    int changes = 0;
    chatbot->SetRunningChanged([&] { ++changes; });
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(service.WaitForRequests(1));

    chatbot->Stop();
    EXPECT_FALSE(chatbot->Running());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(service.WaitForAbandonedReplies(1));

    // Stopped: nothing is taken; started again, the chatbot answers while the first request
    // would still be held.
    HandOffPrivateMessage(*page, u"bob", "ignored", kLive);
    service.Reply(Reply(ChoicesReply("again")));
    chatbot->Start(Settings());
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(HandOffUntilRequested("once more", 2));
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "again"));
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :again"});
    EXPECT_EQ(Bodies(), (Lines{Body("hi"), Body("once more")}));
    EXPECT_EQ(ServerLines(), Lines{});
    service.Release();
}

using Stage = ChatbotActivity::Stage;

// What the query shows while the chatbot works for its nick: asking while a request runs,
// finished once the answer went or the failure was told. Each request counts for the toggle.
TEST_F(ChatbotTest, ARequestIsShownUnderWayUntilItsAnswerOrFailureAndCountsForTheHour)
{
    service.Reply(HeldReply(ChoicesReply(kBobAnswer)));
    service.Reply(Reply("not json"));
    std::vector<std::pair<std::u16string, Stage>> activities;
    chatbot->SetActivityShown([&](const ChatbotActivity& activity) { activities.emplace_back(activity.nick, activity.stage); });
    int requestsChanged = 0;
    chatbot->SetRequestsChanged([&] { ++requestsChanged; });
    chatbot->Start(Settings());
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(service.WaitForRequests(1));
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !activities.empty(); }));
    EXPECT_EQ(activities, (decltype(activities){{u"bob", Stage::Asking}}));
    EXPECT_EQ(chatbot->RequestsThisHour(), 1);
    EXPECT_EQ(requestsChanged, 1);

    service.Release();
    ASSERT_TRUE(DrainUntilShown(kQueryBob, kBobAnswer));
    // Carol has no query open: her failure is told in the server window.
    HandOffPrivateMessage(*page, u"carol", "hi", kLive);
    ASSERT_TRUE(DrainUntilShown(kServerWindow, "not JSON"));
    EXPECT_EQ(activities, (decltype(activities){{u"bob", Stage::Asking},
                                                {u"bob", Stage::Finished},
                                                {u"carol", Stage::Asking},
                                                {u"carol", Stage::Finished}}));
    EXPECT_EQ(chatbot->RequestsThisHour(), 2);
    EXPECT_EQ(requestsChanged, 2);
    EXPECT_EQ(BobNotes(), Lines{});
}

// Stop gives the request up: its nick's activity ends at once, and nothing the retired worker
// still reports shows again.
TEST_F(ChatbotTest, StopEndsTheActivityOfARequestUnderWay)
{
    service.Reply(HeldReply(ChoicesReply(kBobAnswer)));
    std::vector<std::pair<std::u16string, Stage>> activities;
    chatbot->SetActivityShown([&](const ChatbotActivity& activity) { activities.emplace_back(activity.nick, activity.stage); });
    chatbot->Start(Settings());
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !activities.empty(); }));
    chatbot->Stop();
    dispatcher.Drain();
    EXPECT_EQ(activities, (decltype(activities){{u"bob", Stage::Asking}, {u"bob", Stage::Finished}}));
    service.Release();
}

TEST_F(ChatbotTest, ARequestOverItsTimeLimitIsGivenUpWithALine)
{
    test::HttpReply trickled = Reply(ChoicesReply(std::string(1000, 'x')));
    trickled.trickle = std::chrono::milliseconds(500);  // two bytes a second
    service.Reply(trickled);
    auto settings = Settings();
    settings.requestTimeoutSeconds = 1;
    chatbot->Start(settings);
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "AI chatbot"));
    EXPECT_EQ(BobNotes(),
              Lines{"\x03" "04AI chatbot: 127.0.0.1 did not answer within 1 seconds; the request was given up."});
    EXPECT_EQ(Sent(), Lines{});
    service.Release();
}

TEST_F(ChatbotTest, DestroyingDuringARequestThatNeverAnswersReturns)
{
    service.Reply(HeldReply(ChoicesReply(kBobAnswer)));
    chatbot->Start(Settings());
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(service.WaitForRequests(1));
    chatbot.reset();
    dispatcher.Drain();
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_FALSE(HandOffPrivateMessage(*page, u"bob", "hi", kLive));
}

TEST_F(ChatbotTest, AnswersOnlyTheListedNicksAndNeverItself)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    auto settings = Settings();
    settings.answerOnly = {u"alice", u"Carol", u"me"};  // our own nick is never answered
    chatbot->Start(settings);
    HandOffPrivateMessage(*page, u"bob", "not listed", kLive);
    HandOffPrivateMessage(*page, u"ME", "our own", kLive);
    AnswerOne(u"CAROL", "listed", kBobAnswer, 3);
    EXPECT_EQ(Sent(), Lines{"PRIVMSG CAROL :Hello bob"});
    EXPECT_EQ(Bodies(), Lines{Body("listed")});
}

TEST_F(ChatbotTest, MessagesOverTheHourlyCapAreNotSentAndTheServerWindowSaysSo)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    auto settings = Settings();
    settings.maxRequestsPerHour = 1;
    chatbot->Start(settings);
    AnswerOne(u"bob", "first", kBobAnswer, kQueryBob);
    // The first request uses up the cap of 1. "second" may be handed over several times before the
    // notice shows, yet exactly one notice is expected.
    ASSERT_TRUE(HandOffUntil("second", [&] { return IsShown(kServerWindow, "AI chatbot"); }));
    // The literal is split after \x03 because the following 04A are hex digits too and would be
    // read as part of the escape.
    EXPECT_EQ(ServerLines(), Lines{"\x03" "04AI chatbot: 1 requests were sent in the last hour, the most allowed. "
                                   "Further private messages get no answer until fewer were sent in the last hour."});
    EXPECT_EQ(Bodies(), Lines{Body("first")});
}

// Each answer goes back with bob's next message, in the service's own form; carol's are her
// own. Forget and Stop start bob's conversation afresh.
TEST_F(ChatbotTest, ConversationGoesWithTheNextMessageUntilForgottenOrStopped)
{
    service.Reply(Reply(ChoicesReply("A")));
    auto settings = Settings();
    settings.conversationMessages = 10;
    chatbot->Start(settings);
    AnswerOne(u"bob", "one", "A", kQueryBob);
    AnswerOne(u"BOB", "two", "A", kQueryBob);
    AnswerOne(u"carol", "hers", "A", 3);
    HandOffPrivateMessage(*page, u"bob", "three", kLive);
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return service.Requests().size() == 4; }));
    chatbot->Forget(u"Bob");
    EXPECT_EQ(ServerLines().back(),
              "\x03" "04AI chatbot: the conversation with Bob was forgotten; its next message starts a new one.");
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return Sent().size() >= 1; }));
    HandOffPrivateMessage(*page, u"bob", "after forget", kLive);
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return service.Requests().size() == 5; }));
    chatbot->Stop();
    chatbot->Start(settings);
    HandOffPrivateMessage(*page, u"bob", "after restart", kLive);
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return service.Requests().size() == 6; }));

    const std::vector<PastExchange> one{{"one", "A"}}, two{{"one", "A"}, {"two", "A"}};
    EXPECT_EQ(Bodies(), (Lines{Body("one"), RequestBody(Service::Generic, one, "two", u""), Body("hers"),
                               RequestBody(Service::Generic, two, "three", u""), Body("after forget"),
                               Body("after restart")}));
}

// Forget while bob's answer is still being asked for: that exchange is forgotten with the rest,
// so the conversation the user cleared does not come back with the late answer.
TEST_F(ChatbotTest, ForgetDuringARequestForgetsItsExchangeToo)
{
    service.Reply(Reply(ChoicesReply("first answer")));
    service.Reply(HeldReply(ChoicesReply("late answer")));
    service.Reply(Reply(ChoicesReply("fresh answer")));
    auto settings = Settings();
    settings.conversationMessages = 10;
    chatbot->Start(settings);
    AnswerOne(u"bob", "one", "first answer", kQueryBob);
    HandOffPrivateMessage(*page, u"bob", "two", kLive);
    ASSERT_TRUE(service.WaitForRequests(2));
    chatbot->Forget(u"bob");
    service.Release();
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "late answer"));
    AnswerOne(u"bob", "three", "fresh answer", kQueryBob);
    const std::vector<PastExchange> one{{"one", "first answer"}};
    EXPECT_EQ(Bodies(), (Lines{Body("one"), RequestBody(Service::Generic, one, "two", u""), Body("three")}));
}

// A model server on this machine: no key, the chosen model, the chat-completions body.
TEST_F(ChatbotTest, TheLocalServiceSendsChatCompletionsWithTheModelAndNoKey)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    auto settings = Settings();
    settings.local = true;
    settings.model = u"llama3.2";
    chatbot->Start(settings);
    AnswerOne(u"bob", "hi", kBobAnswer, kQueryBob);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/v1/chat/completions");
    EXPECT_EQ(requests[0].body, R"({"messages":[{"content":")" + std::string(kSystemPrompt) +
                                    R"(","role":"system"},{"content":"hi","role":"user"}],"model":"llama3.2",)"
                                    R"("temperature":0.0})");
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :Hello bob"});
}

// The dialog's Test needs no running chatbot, shows the answer cut like any, and a test
// that never gets its answer holds up neither a new test nor closing the page.
TEST_F(ChatbotTest, TestServiceShowsTheAnswerAndAHeldTestEndsWithTheChatbot)
{
    service.Reply(Reply(ChoicesReply("1\\n2\\n3")));
    auto settings = Settings();
    settings.answerLines = 2;
    std::vector<std::u16string> shown;
    chatbot->TestService(settings, [&](std::u16string text) { shown.push_back(std::move(text)); });
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, std::vector<std::u16string>{u"1\n2\u2026"});
    EXPECT_EQ(Bodies(), Lines{Body("Say hello in five words.")});
    EXPECT_EQ(Sent(), Lines{});

    service.Reply(HeldReply(ChoicesReply("late")));
    chatbot->TestService(settings, [&](std::u16string text) { shown.push_back(std::move(text)); });
    ASSERT_TRUE(service.WaitForRequests(2));
    chatbot->TestService(settings, [&](std::u16string text) { shown.push_back(std::move(text)); });
    ASSERT_TRUE(service.WaitForRequests(3));
    chatbot.reset();
    dispatcher.Drain();
    EXPECT_EQ(shown.size(), 1u);
    service.Release();
}

TEST_F(ChatbotTest, AnswersArePrefixedAndCutToTheLineBudget)
{
    service.Reply(Reply(ChoicesReply("1\\n2\\n3\\n4\\n5\\n6")));
    auto settings = Settings();
    settings.answerPrefix = u"[bot] ";
    settings.answerLines = 4;
    settings.conversationMessages = 10;
    chatbot->Start(settings);
    AnswerOne(u"bob", "count", "4", kQueryBob);
    EXPECT_EQ(Sent(), (Lines{"PRIVMSG bob :[bot] 1", "PRIVMSG bob :[bot] 2", "PRIVMSG bob :[bot] 3",
                             "PRIVMSG bob :[bot] 4\xE2\x80\xA6"}));
    // The model is shown what bob was sent, without the prefix.
    HandOffPrivateMessage(*page, u"bob", "again", kLive);
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return service.Requests().size() == 2; }));
    EXPECT_EQ(Bodies()[1], RequestBody(Service::Generic, {{"count", "1\n2\n3\n4\xE2\x80\xA6"}}, "again", u""));
}

TEST_F(ChatbotTest, ANickOverItsAnswersOfTheMinuteIsNotAskedForAndTheServerWindowSaysSoOnce)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    auto settings = Settings();
    settings.answersPerNickPerMinute = 1;
    chatbot->Start(settings);
    AnswerOne(u"bob", "first", kBobAnswer, kQueryBob);
    EXPECT_FALSE(chatbot->HandOff(u"bob", "second", kLive));
    EXPECT_FALSE(chatbot->HandOff(u"bob", "third", kLive));
    AnswerOne(u"carol", "hers", kBobAnswer, 3);
    EXPECT_EQ(ServerLines(), Lines{"\x03" "04AI chatbot: bob got 1 answers in the last minute, the most allowed; "
                                   "its further messages get no answer until fewer were sent in the last minute."});
    EXPECT_EQ(Bodies(), (Lines{Body("first"), Body("hers")}));
}

// When serviceRuns is false the address points at port 1 instead of the test service, and the
// reply is not used.
struct FailureCase {
    const char* name;
    bool serviceRuns;
    test::HttpReply reply;
    std::string line;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class ChatbotFailureTest : public ChatbotTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ChatbotFailureTest, ShowsOneLineWithoutTheKey)
{
    const auto& row = GetParam();
    auto settings = Settings();
    settings.key = u"sk-secret-42";
    if (!row.serviceRuns) settings.server = u"http://127.0.0.1:1/v1/chat";
    service.Reply(row.reply);
    chatbot->Start(settings);
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "AI chatbot"));
    EXPECT_EQ(BobNotes(), Lines{"\x03" "04AI chatbot: " + row.line});
    EXPECT_EQ(ServerLines(), Lines{});
    EXPECT_EQ(Sent(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ChatbotFailureTest,
    testing::Values(
        FailureCase{"NoConnection", false, {},
                    "the request to 127.0.0.1 failed: no connection could be made, or the secure connection was "
                    "refused."},
        FailureCase{"KeyRefusedAndEchoed", true,
                    Reply(R"({"error":{"message":"Incorrect API key provided: sk-secret-42.\nSee the docs.",)"
                          R"("type":"invalid_request_error"}})",
                          401),
                    "127.0.0.1 refused the request: HTTP 401 \xE2\x80\x93 Incorrect API key provided: ***. See the docs."},
        FailureCase{"LongMessageCut", true, Reply(R"({"error":")" + std::string(300, 'x') + R"("})", 429),
                    "127.0.0.1 refused the request: HTTP 429 \xE2\x80\x93 " + std::string(200, 'x') + "\xE2\x80\xA6"},
        FailureCase{"HtmlErrorPage", true, Reply("<html><body><h1>502 Bad Gateway</h1></body></html>", 502),
                    "127.0.0.1 refused the request: HTTP 502"},
        FailureCase{"ErrorReplyWithSuccessStatus", true, Reply(R"({"error":"model not loaded"})"),
                    "127.0.0.1 refused the request: model not loaded"},
        // What came back with a success status, read to its end, and still no answer.
        FailureCase{"ReplyOverTheCap", true, Reply(ChoicesReply(std::string(kMaxReplyBytes, 'x'))),
                    "the reply from 127.0.0.1 is larger than 4 MiB and was not read to its end."},
        FailureCase{"NotJson", true, Reply("Service temporarily unavailable"), "the reply from 127.0.0.1 is not JSON."},
        FailureCase{"EmptyBody", true, Reply(""), "the reply from 127.0.0.1 is not JSON."},
        FailureCase{"BodyShorterThanItsLength", true, CutReply(R"({"choices":[{"message":)", true),
                    "the reply from 127.0.0.1 broke off before its end."},
        FailureCase{"JsonEndsBeforeItIsComplete", true, CutReply(R"({"choices":[{"message":{"content":"Hel)", false),
                    "the reply from 127.0.0.1 broke off before its end."},
        FailureCase{"ChoicesNull", true, Reply(R"({"choices":null})"),
                    "the reply from 127.0.0.1 holds no answer text."},
        FailureCase{"ContentNotText", true, Reply(R"({"choices":[{"message":{"content":[1,2]}}]})"),
                    "the reply from 127.0.0.1 holds no answer text."},
        FailureCase{"AnswerOfControlsOnly", true, Reply(ChoicesReply("\\u0001\\u0001")),
                    "the reply from 127.0.0.1 holds no answer text."},
        FailureCase{"InvalidUtf8", true, Reply(ChoicesReply("caf\xE9")),
                    "the reply from 127.0.0.1 is not valid UTF-8 text."}),
    [](const auto& info) { return std::string(info.param.name); });

// The app's wiring of the engine's hand-off, without state, so it outlives every page.
class ChatbotHooks : public engine::SessionHooks {
public:
    void HandOffPrivateMessage(engine::ChatPageModel& page, std::u16string_view senderNick,
                               std::string_view utf8Text, bool live) override
    {
        ai::HandOffPrivateMessage(page, senderNick, utf8Text, live);
    }
};

ChatbotHooks g_chatbotHooks;

// Received lines go the whole way: parsed, applied by the engine's handlers, handed off.
class ChatbotReceivingTest : public ChatbotTest {
protected:
    ChatbotReceivingTest() : ChatbotTest(&g_chatbotHooks) {}

    // One read of these lines, arrived now.
    void Deliver(const Lines& lines)
    {
        engine::ReceivedBatch batch;
        batch.Reset(0);
        for (const std::string& line : lines) {
            engine::ParseLine(line, batch.Next(line.size()));
            batch.Add(line);
        }
        page->DeliverReceived(batch);
    }
};

struct TakenCase {
    const char* name;
    std::u16string sender;
    bool live;
    bool taken;
};

// What the chatbot takes for an answer (and bills): live private messages from others while it
// runs. A message a bouncer plays back is not live (the engine tells; see IsPlayedBack).
TEST_F(ChatbotTest, TakesOnlyLiveMessagesFromOthersWhileRunning)
{
    const TakenCase cases[] = {
        {"Live", u"bob", true, true},
        {"PlayedBack", u"bob", false, false},
        {"OwnNick", u"Me", true, false},
    };
    service.Reply(HeldReply(ChoicesReply(kBobAnswer)));
    EXPECT_FALSE(chatbot->HandOff(u"bob", "before start", kLive));
    chatbot->Start(Settings());
    for (const auto& c : cases) EXPECT_EQ(chatbot->HandOff(c.sender, "hi", c.live), c.taken) << c.name;
    chatbot->Stop();
    EXPECT_FALSE(chatbot->HandOff(u"bob", "after stop", kLive));
}

TEST_F(ChatbotReceivingTest, LiveLinesAreAnsweredWithOrWithoutAServerTime)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    chatbot->Start(Settings());
    Deliver({"@time=" + engine::FormatServerTime(engine::NowLineTime()) + " :bob!b@h PRIVMSG me :stamped now"});
    ASSERT_TRUE(DrainUntilShown(kQueryBob, kBobAnswer));
    Deliver({":bob!b@h PRIVMSG me :unstamped"});
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return service.Requests().size() >= 2; }));
    EXPECT_EQ(Bodies(), (Lines{Body("stamped now"), Body("unstamped")}));
}

// A peer that echoes every private message it gets, as some bots do: the chatbot answers its
// first message and the first echo, and stops at the second echo that came within a second.
TEST_F(ChatbotReceivingTest, AnEchoingPeerIsAnsweredTwiceAndThenNoMore)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    humanPace = false;
    chatbot->Start(Settings());
    Deliver({":bob!b@h PRIVMSG me :hello"});
    Lines answers;
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        for (const auto& line : Sent()) {
            answers.push_back(line);
            Deliver({":bob!b@h PRIVMSG me :" + line.substr(line.find(" :") + 2)});  // the echo
        }
        return IsShown(kServerWindow, "like a program");
    }));
    dispatcher.Drain();
    EXPECT_EQ(answers, (Lines{"PRIVMSG bob :Hello bob", "PRIVMSG bob :Hello bob"}));
    EXPECT_EQ(Bodies(), (Lines{Body("hello"), Body(kBobAnswer)}));
    EXPECT_EQ(ServerLines().size(), 1u);
}

// A notice is never answered, nor an action, nor a message with the bot-mode tag.
TEST_F(ChatbotReceivingTest, NoticesActionsAndBotsAreNeverAnswered)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    chatbot->Start(Settings());
    Deliver({":bob!b@h NOTICE me :a notice", ":bob!b@h PRIVMSG me :\x01" "ACTION waves\x01",
             "@bot :bob!b@h PRIVMSG me :from a bot", "@draft/bot= :bob!b@h PRIVMSG me :from a draft bot",
             ":bob!b@h PRIVMSG me :a message"});
    ASSERT_TRUE(DrainUntilShown(kQueryBob, kBobAnswer));
    EXPECT_EQ(Bodies(), Lines{Body("a message")});
}

TEST_F(ChatbotTest, HttpsServiceIsReachedOverVerifiedTls)
{
    test::HttpTestServer trusted({.tls = true});
    test::HttpTestServer selfSigned({.tls = true, .signedByTestCa = false});
    trusted.Reply(Reply(ChoicesReply(kBobAnswer)));
    auto settings = Settings();
    settings.server = u"https://localhost:" + engine::ToUtf16(std::to_string(trusted.Port())) + u"/v1/chat";
    chatbot->Start(settings);
    AnswerOne(u"bob", "hi", kBobAnswer, kQueryBob);
    EXPECT_EQ(trusted.Requests().size(), 1u);

    chatbot->Stop();
    settings.server = u"https://localhost:" + engine::ToUtf16(std::to_string(selfSigned.Port())) + u"/v1/chat";
    chatbot->Start(settings);
    ASSERT_TRUE(HandOffUntil("hi", [&] { return IsShown(kQueryBob, "the request to localhost failed"); }));
    EXPECT_EQ(selfSigned.Requests().size(), 0u);
}

// A streamed answer grows in bob's query (the activity the strip shows) while nothing is sent;
// once complete it goes out whole. A server that answers a streamed request with a whole body
// is answered the same as without streaming.
TEST_F(ChatbotTest, AStreamedAnswerGrowsInTheQueryAndIsSentOnceComplete)
{
    auto held = StreamReply({Delta("Hello"), Delta(" bob"), kStreamEnd});
    held.hold = test::HttpReply::Hold::HoldBody;
    held.holdBeforeChunk = 1;
    service.Reply(held);
    service.Reply(Reply(ChoicesReply("whole")));
    std::vector<ChatbotActivity> activities;
    chatbot->SetActivityShown([&](const ChatbotActivity& activity) { activities.push_back(activity); });
    auto settings = Streaming();
    settings.answerPrefix = u"[bot] ";
    chatbot->Start(settings);
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        return !activities.empty() && activities.back().stage == ChatbotActivity::Stage::Writing;
    }));
    EXPECT_EQ(activities.back().text, u"[bot] Hello");
    EXPECT_EQ(Sent(), Lines{});

    service.Release();
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "Hello bob"));
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :[bot] Hello bob"});
    EXPECT_EQ(activities.back().stage, ChatbotActivity::Stage::Finished);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, RequestBody(Service::Generic, {}, "hi", u"", true));
    EXPECT_EQ(requests[0].Header("Accept"), "text/event-stream");

    AnswerOne(u"bob", "again", "whole", kQueryBob);
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :[bot] whole"});
    EXPECT_EQ(BobNotes(), Lines{});
}

// A model that never stops writing: the answer is cut at the line budget and sent, and the
// stream is left at once rather than read for ever.
TEST_F(ChatbotTest, AStreamThatNeverEndsIsCutAtTheLineBudget)
{
    test::HttpReply endless = StreamReply({Delta("Once upon a time")});
    endless.endlessChunk = Delta(" and then");
    service.Reply(endless);
    auto settings = Streaming();
    settings.answerLines = 2;
    chatbot->Start(settings);
    HandOffPrivateMessage(*page, u"bob", "tell me a story", kLive);
    Lines sent;
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        for (auto& line : Sent()) sent.push_back(std::move(line));
        return sent.size() >= 2;
    }));
    EXPECT_TRUE(service.WaitForAbandonedReplies(1));
    dispatcher.Drain();
    for (auto& line : Sent()) sent.push_back(std::move(line));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].starts_with("PRIVMSG bob :Once upon a time and then and then")) << sent[0];
    EXPECT_TRUE(sent[1].ends_with("\xE2\x80\xA6")) << sent[1];
    EXPECT_LE(sent[1].size(), std::string("PRIVMSG bob :").size() + kAnswerMessageBytes);
    EXPECT_EQ(BobNotes(), Lines{});
}

// A stream that keeps the request alive with comments and never answers holds neither the
// chatbot nor the UI: Stop gives it up at once and a Start right after answers again.
TEST_F(ChatbotTest, StopDuringAStreamThatNeverEndsGivesAFreshWorker)
{
    test::HttpReply endless = StreamReply({": ping\n\n"});
    endless.endlessChunk = ": ping\n\n";
    endless.endlessPause = std::chrono::milliseconds(50);
    service.Reply(endless);
    chatbot->Start(Streaming());
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(service.WaitForRequests(1));
    chatbot->Stop();
    EXPECT_TRUE(service.WaitForAbandonedReplies(1));
    service.Reply(StreamReply({Delta("again"), kStreamEnd}));
    chatbot->Start(Streaming());
    ASSERT_TRUE(HandOffUntilRequested("once more", 2));
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "again"));
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :again"});
    EXPECT_EQ(BobNotes(), Lines{});
}

TEST_F(ChatbotTest, AStreamOfAByteASecondEndsAtTheTimeLimit)
{
    test::HttpReply trickled = Reply(Delta("Hello") + kStreamEnd);
    trickled.headers = {{"Content-Type", "text/event-stream"}};
    trickled.contentLength = false;
    trickled.trickle = std::chrono::milliseconds(1000);
    service.Reply(trickled);
    auto settings = Streaming();
    settings.requestTimeoutSeconds = 1;
    chatbot->Start(settings);
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "AI chatbot"));
    EXPECT_EQ(BobNotes(),
              Lines{"\x03" "04AI chatbot: 127.0.0.1 did not answer within 1 seconds; the request was given up."});
    EXPECT_EQ(Sent(), Lines{});
}

struct StreamFailureCase {
    const char* name;
    test::HttpReply reply;
    std::string line;  // after "AI chatbot: "
};

void PrintTo(const StreamFailureCase& row, std::ostream* out) { *out << row.name; }

class ChatbotStreamFailureTest : public ChatbotTest, public testing::WithParamInterface<StreamFailureCase> {};

// Nothing of a stream that went wrong is sent, not even what it said before; one line in the
// query says why, and the worker answers the next message.
TEST_P(ChatbotStreamFailureTest, SendsNothingAndSaysWhy)
{
    const auto& row = GetParam();
    service.Reply(row.reply);
    service.Reply(StreamReply({Delta("fine"), kStreamEnd}));
    chatbot->Start(Streaming());
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "AI chatbot"));
    EXPECT_EQ(BobNotes(), Lines{"\x03" "04AI chatbot: " + row.line});
    EXPECT_EQ(Sent(), Lines{});
    AnswerOne(u"bob", "next", "fine", kQueryBob);
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :fine"});
}

test::HttpReply Cut(test::HttpReply reply)
{
    reply.cutAfterChunks = true;
    return reply;
}

test::HttpReply Endless(std::string chunk)
{
    test::HttpReply reply = StreamReply({});
    reply.endlessChunk = std::move(chunk);
    return reply;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ChatbotStreamFailureTest,
    testing::Values(
        StreamFailureCase{"CutMidway", Cut(StreamReply({Delta("Hel")})),
                          "the reply from 127.0.0.1 broke off before its end."},
        StreamFailureCase{"EndsWithoutItsLastEvent", StreamReply({Delta("Hel")}),
                          "the reply from 127.0.0.1 broke off before its end."},
        StreamFailureCase{"BrokenEvent", StreamReply({Delta("Hel"), "data: {\"choices\":[\n\n", kStreamEnd}),
                          "the stream from 127.0.0.1 carried an event that is not JSON; the request was given up."},
        StreamFailureCase{"EventOfTenMegabytes", StreamReply({"data: " + std::string(10 * 1024 * 1024, 'x')}),
                          "an event in the stream from 127.0.0.1 is larger than 256 KiB; the request was given up."},
        // Comments of a few kilobytes, so the test spends no time on millions of tiny chunks.
        StreamFailureCase{"KeepAlivesWithoutEnd", Endless(": " + std::string(4000, '.') + "\n\n"),
                          "the reply from 127.0.0.1 is larger than 4 MiB and was not read to its end."},
        StreamFailureCase{"ErrorEvent",
                          StreamReply({Delta("Hel"), "data: {\"error\":{\"message\":\"model crashed\"}}\n\n"}),
                          "127.0.0.1 refused the request: model crashed"},
        StreamFailureCase{"ErrorReplyInsteadOfAStream", Reply(R"({"error":{"message":"no such model"}})", 404),
                          "127.0.0.1 refused the request: HTTP 404 \xE2\x80\x93 no such model"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::u16string server;  // "PORT" stands for the loopback service's port
    std::u16string key;
    std::u16string model;
    std::string line;  // after "AI chatbot not started: "
};

void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class ChatbotRefusalTest : public ChatbotTest, public testing::WithParamInterface<RefusalCase> {};

// Nothing starts, nothing reaches the service, and a secret in the address is never shown.
TEST_P(ChatbotRefusalTest, SettingsThatWouldLeakOrInjectDoNotStart)
{
    const auto& row = GetParam();
    auto settings = Settings();
    settings.server = row.server;
    const auto port = row.server.find(u"PORT");
    if (port != std::u16string::npos) settings.server.replace(port, 4, engine::ToUtf16(std::to_string(service.Port())));
    settings.key = row.key;
    settings.model = row.model;
    EXPECT_FALSE(chatbot->Start(settings));
    EXPECT_FALSE(chatbot->Running());
    HandOffPrivateMessage(*page, u"bob", "hi", kLive);
    std::string expected = "\x03" "04AI chatbot not started: " + row.line;
    if (const auto at = expected.find("PORT"); at != std::string::npos) {
        expected.replace(at, 4, std::to_string(service.Port()));
    }
    EXPECT_EQ(ServerLines(), Lines{expected});
    EXPECT_EQ(service.Connections(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ChatbotRefusalTest,
    testing::Values(
        RefusalCase{"NotHttp", u"ftp://127.0.0.1/chat", u"", u"",
                    "\xE2\x80\x9C" "ftp://127.0.0.1/chat\xE2\x80\x9D is not an http or https address."},
        RefusalCase{"NoSchemeAndAKey", u"127.0.0.1:PORT/v1/chat?api_key=sk-secret-42", u"", u"",
                    "the address \xE2\x80\x9C" "127.0.0.1:PORT/v1/chat?api_key=***\xE2\x80\x9D carries a secret in its "
                    "parameter \xE2\x80\x9C" "api_key\xE2\x80\x9D. Enter the key in the Key field."},
        RefusalCase{"UserAndPassword", u"http://me:sk-secret-42@127.0.0.1:PORT/v1/chat", u"", u"",
                    "the address \xE2\x80\x9C" "http://***@127.0.0.1:PORT/v1/chat\xE2\x80\x9D carries a user name or "
                    "password. Enter the key in the Key field."},
        RefusalCase{"KeyInTheQuery", u"http://127.0.0.1:PORT/v1beta/models/m:generateContent?alt=json&key=sk-secret-42",
                    u"", u"",
                    "the address \xE2\x80\x9C" "http://127.0.0.1:PORT/v1beta/models/m:generateContent?alt=json&key=***"
                    "\xE2\x80\x9D carries a secret in its parameter \xE2\x80\x9C" "key\xE2\x80\x9D. Enter the key "
                    "in the Key field."},
        RefusalCase{"TokenInTheFragment", u"http://127.0.0.1:PORT/v1/chat#access_token=sk-secret-42", u"", u"",
                    "the address \xE2\x80\x9C" "http://127.0.0.1:PORT/v1/chat#access_token=***\xE2\x80\x9D carries a "
                    "secret in its parameter \xE2\x80\x9C" "access_token\xE2\x80\x9D. Enter the key in the Key field."},
        RefusalCase{"HostHeaderInjectedThroughTheKey", u"http://127.0.0.1:PORT/v1/chat",
                    u"sk-secret-42\r\nHost: evil.example", u"",
                    "the field \xE2\x80\x9CKey\xE2\x80\x9D holds a line break or another control character."},
        RefusalCase{"LineBreakInTheModel", u"http://127.0.0.1:PORT/v1/chat", u"", u"m\nX-Injected: 1",
                    "the field \xE2\x80\x9CModel\xE2\x80\x9D holds a line break or another control character."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::ai
