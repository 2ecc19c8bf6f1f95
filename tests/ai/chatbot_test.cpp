// The chatbot end to end: private messages on a connected session, a loopback service, and the
// answers, notices and limits that follow.
#include "ai/chatbot.h"

#include <algorithm>
#include <functional>

#include "ai/service_request.h"
#include "commands/script_run.h"
#include "commands/session_fixture.h"
#include "engine/protocol/utf_text.h"
#include "support/http_test_server.h"

namespace parlix::ai {
namespace {

using Lines = std::vector<std::string>;

constexpr int kServerWindow = 0;
constexpr int kQueryBob = 2;
const std::string kBobAnswer = "Hello bob";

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

test::HttpReply HeldReply(std::string body)
{
    auto reply = Reply(std::move(body));
    reply.hold = test::HttpReply::Hold::HoldReply;
    return reply;
}

class ChatbotTest : public test::SessionFixture {
protected:
    ChatbotSettings Settings() const
    {
        ChatbotSettings settings;
        settings.server =
            u"http://127.0.0.1:" + engine::ToUtf16(std::to_string(service.Port())) + u"/v1/chat/completions?unused=1";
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
    // The lines shown in the server window.
    Lines ServerLines() const
    {
        Lines lines;
        for (const auto& [window, text] : Shown()) {
            if (window == kServerWindow) lines.push_back(text);
        }
        return lines;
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
    // The worker takes a message once it is done with the one before; until then, messages are
    // dropped. So bob repeats the message until done().
    bool HandOffUntil(std::string_view message, const std::function<bool()>& done)
    {
        return dispatcher.DrainUntil([&] {
            if (done()) return true;
            HandOffPrivateMessage(*page, u"bob", message);
            return false;
        });
    }
    bool HandOffUntilRequested(std::string_view message, std::size_t count)
    {
        return HandOffUntil(message, [&] { return service.Requests().size() >= count; });
    }
    void AnswerOne(std::u16string_view sender, std::string_view message, const std::string& answer, int window)
    {
        HandOffPrivateMessage(*page, sender, message);
        ASSERT_TRUE(DrainUntilShown(window, answer));
    }

    test::HttpTestServer service;
    std::unique_ptr<Chatbot> chatbot = std::make_unique<Chatbot>(*page);
};

struct AnswerCase {
    const char* name;
    std::string content;  // as it stands in the reply's JSON string
    std::string lastShown;
    Lines sent;
};

void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class ChatbotAnswerTest : public ChatbotTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ChatbotAnswerTest, PrivateMessageIsAnsweredInTheSendersQuery)
{
    const auto& row = GetParam();
    service.Reply(Reply(ChoicesReply(row.content)));
    chatbot->Start(Settings());
    ASSERT_TRUE(chatbot->Running());

    AnswerOne(u"bob", "hi \xC3\xA9", row.lastShown, kQueryBob);
    EXPECT_EQ(Sent(), row.sent);
    EXPECT_TRUE(session->IsConnected());

    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/v1/chat/completions");
    const std::string body = RequestBody(Service::Generic, "hi \xC3\xA9", u"");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()));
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
                               {"PRIVMSG bob :\x02" "bold\x02"}}),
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
    HandOffPrivateMessage(*page, u"bob", "hi");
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
    Select(1);
    AnswerOne(u"carol", "hi", kBobAnswer, 3);
    EXPECT_EQ(session->windows.back()->name, u"carol");
    EXPECT_EQ(Sent(), Lines{"PRIVMSG carol :Hello bob"});
}

TEST_F(ChatbotTest, ReplyWithoutAnswerSendsNothingAndTheWorkerGoesOn)
{
    service.Reply(Reply("<html><body><h1>Welcome to the hotel network</h1></body></html>"));
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    chatbot->Start(Settings());
    HandOffPrivateMessage(*page, u"bob", "first");
    ASSERT_TRUE(service.WaitForRequests(1));
    ASSERT_TRUE(HandOffUntilRequested("second", 2));
    ASSERT_TRUE(DrainUntilShown(kQueryBob, kBobAnswer));
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :Hello bob"});
    EXPECT_EQ(ServerLines(), Lines{});
    EXPECT_EQ(Bodies(), (Lines{Body("first"), Body("second")}));
}

TEST_F(ChatbotTest, MessageArrivingWhileBusyIsDropped)
{
    service.Reply(HeldReply(ChoicesReply("one")));
    chatbot->Start(Settings());
    HandOffPrivateMessage(*page, u"bob", "first");
    ASSERT_TRUE(service.WaitForRequests(1));
    HandOffPrivateMessage(*page, u"bob", "while busy");
    service.Release();
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "one"));

    service.Reply(Reply(ChoicesReply("two")));
    ASSERT_TRUE(HandOffUntilRequested("third", 2));
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "two"));
    EXPECT_EQ(Bodies(), (Lines{Body("first"), Body("third")}));
}

TEST_F(ChatbotTest, StopDuringRequestLetsTheAnswerGoOutThenEndsTheWorker)
{
    service.Reply(HeldReply(ChoicesReply(kBobAnswer)));
    chatbot->Start(Settings());
    int changes = 0;
    chatbot->SetRunningChanged([&] { ++changes; });
    HandOffPrivateMessage(*page, u"bob", "hi");
    ASSERT_TRUE(service.WaitForRequests(1));

    chatbot->Stop();
    EXPECT_FALSE(chatbot->Running());
    EXPECT_EQ(changes, 1);
    service.Release();
    ASSERT_TRUE(DrainUntilShown(kQueryBob, kBobAnswer));
    EXPECT_EQ(Sent(), Lines{"PRIVMSG bob :Hello bob"});

    // Stopped: nothing is taken; started again, the chatbot answers as before.
    HandOffPrivateMessage(*page, u"bob", "ignored");
    service.Reply(Reply(ChoicesReply("again")));
    chatbot->Start(Settings());
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(HandOffUntilRequested("once more", 2));
    ASSERT_TRUE(DrainUntilShown(kQueryBob, "again"));
    EXPECT_EQ(Bodies(), (Lines{Body("hi"), Body("once more")}));
}

TEST_F(ChatbotTest, DestroyingDuringARequestThatNeverAnswersReturns)
{
    service.Reply(HeldReply(ChoicesReply(kBobAnswer)));
    chatbot->Start(Settings());
    HandOffPrivateMessage(*page, u"bob", "hi");
    ASSERT_TRUE(service.WaitForRequests(1));
    chatbot.reset();
    dispatcher.Drain();
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_FALSE(HandOffPrivateMessage(*page, u"bob", "hi"));
}

TEST_F(ChatbotTest, AnswersOnlyTheListedNicksAndNeverItself)
{
    service.Reply(Reply(ChoicesReply(kBobAnswer)));
    auto settings = Settings();
    settings.answerOnly = {u"alice", u"Carol", u"me"};  // our own nick is never answered
    chatbot->Start(settings);
    HandOffPrivateMessage(*page, u"bob", "not listed");
    HandOffPrivateMessage(*page, u"ME", "our own");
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
    ASSERT_TRUE(HandOffUntil("second", [&] { return IsShown(kServerWindow, "AI chatbot"); }));
    EXPECT_EQ(ServerLines(), Lines{"\x03" "04AI chatbot: 1 requests were sent in the last hour, the most allowed. "
                                   "Further private messages get no answer until fewer were sent in the last hour."});
    EXPECT_EQ(Bodies(), Lines{Body("first")});
}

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
    HandOffPrivateMessage(*page, u"bob", "hi");
    ASSERT_TRUE(DrainUntilShown(kServerWindow, "AI chatbot"));
    EXPECT_EQ(ServerLines(), Lines{"\x03" "04AI chatbot: " + row.line});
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
                    "127.0.0.1 refused the request: model not loaded"}),
    [](const auto& info) { return std::string(info.param.name); });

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
    ASSERT_TRUE(HandOffUntil("hi", [&] { return IsShown(kServerWindow, "the request to localhost failed"); }));
    EXPECT_EQ(selfSigned.Requests().size(), 0u);
}

TEST_F(ChatbotTest, AddressThatIsNotHttpDoesNotStart)
{
    auto settings = Settings();
    settings.server = u"ftp://127.0.0.1/chat";
    chatbot->Start(settings);
    EXPECT_FALSE(chatbot->Running());
    EXPECT_EQ(ServerLines(), Lines{"\x03" "04AI chatbot not started: \xE2\x80\x9C" "ftp://127.0.0.1/chat\xE2\x80\x9D "
                                   "is not an http or https address."});
}

}  // namespace
}  // namespace parlix::ai
