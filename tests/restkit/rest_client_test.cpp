// rest_client against the loopback HTTP test server, in clear and over TLS.
#include "restkit/rest_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/http_test_server.h"
#include "support/tls_test_pki.h"

namespace parlix::restkit {
namespace {

using test::HttpReply;
using test::HttpTestServer;

// A provider whose body is not one memory block, so the client streams it.
class StreamProvider : public data_provider {
public:
    explicit StreamProvider(std::string body) : m_body(std::move(body)) {}
    std::uint64_t size() const override { return m_body.size(); }
    std::size_t read(char* buffer, std::size_t maximum) override
    {
        // The copy stops at the end of the body, so the last block may be short and further reads
        // return 0. The position grows only by what was copied and so never passes the end, where
        // copy would throw.
        const std::size_t count = m_body.copy(buffer, maximum, m_position);
        m_position += count;
        return count;
    }
    bool has_memory() const override { return false; }
    std::pair<std::uint64_t, const char*> memory() const override { return {0, nullptr}; }

private:
    std::string m_body;
    // Nothing rewinds this, so a provider serves one post; a second would find the body already
    // used up.
    std::size_t m_position = 0;
};

// Keeps the blocks it is given; accepts at most `accept` bytes of each (all by default).
class BlockWriter : public data_writer {
public:
    std::uint32_t write(const char* data, std::uint32_t count) override
    {
        // Taking less than was offered is how a writer refuses data; the client must then fail the
        // read.
        const std::uint32_t taken = std::min(count, accept);
        bytes.append(data, taken);
        // This records the size offered, not the size taken, so that tests can check how large the
        // client's blocks are. With accept at 99, an offer of 100 adds 99 bytes but a block of
        // 100.
        blocks.push_back(count);
        return taken;
    }
    std::uint64_t size() const override { return bytes.size(); }

    std::uint32_t accept = UINT32_MAX;
    std::string bytes;
    std::vector<std::uint32_t> blocks;
};

// One progress report: the bytes moved so far and the expected total, which is -1 when the
// response gives no length.
struct Call {
    std::uint64_t done;
    std::int64_t total;
    // ProgressLog needs the comparison to fold repeats, and the tests need it to compare whole
    // lists.
    friend bool operator==(const Call&, const Call&) = default;
};

// The progress calls in order, with repeats of the same call (asked while waiting) folded.
struct ProgressLog {
    std::vector<Call> calls;
    // The callback points back to this log, so the log must outlive every transfer that uses it
    // and must stay where it is.
    Progress Callback()
    {
        return [this](std::uint64_t done, std::int64_t total) {
            // Only neighbouring repeats are folded, so a count that went back to an earlier value
            // would still show up in the list.
            if (calls.empty() || !(calls.back() == Call{done, total})) {
                calls.push_back({done, total});
            }
            // Zero lets the transfer go on; a negative value would stop it.
            return 0;
        };
    }
};

// The alphabet repeats every 26 bytes, which divides neither 4096 nor 10000. A lost or doubled
// block therefore shifts the letters after it (4096 leaves a remainder of 14) and shows in a
// comparison, which a body of one repeated letter would not do.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    return bytes;
}

// Posts body in memory to path and reads the whole response.
Status PostAndRead(rest_client& client, const std::string& body, BlockWriter& writer,
                   const std::vector<std::u16string>& headers = {}, const Progress& progress = {})
{
    memory_data_provider provider(body.data(), body.size());
    // The progress callback is not passed on here, so a log given to this helper holds calls from
    // reading the response only. Tests of upload progress call post themselves.
    const auto sent = client.post(u"/v1/messages", provider, headers);
    // A post that returns no request counts as Fail, whatever its cause. Tests that must tell a
    // failed post from a failed read, or see an abort or time-out during post, do not use this
    // helper.
    return sent ? client.read_response(sent, writer, progress) : Status::Fail;
}

// A client connected in clear to a loopback test server (which it has not contacted yet).
class LoopbackClient : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running with an unconnected client.
    void SetUp() override { ASSERT_EQ(client.connect(u"127.0.0.1", false, server.Port()), Status::Ok); }

    // The server stands before the client because the client needs its port, and because members
    // are destroyed in reverse order: the client goes first, while the server is still there.
    HttpTestServer server;
    rest_client client{u"REST"};
};

// One row for the port: the one given to connect and the one the client must then report.
struct PortCase {
    const char* name;
    bool secure;
    std::uint16_t port;
    std::uint16_t used;
};

class PortTest : public testing::TestWithParam<PortCase> {};

TEST_P(PortTest, ZeroMeansTheSchemesPort)
{
    rest_client client(u"REST");
    // Names under .example are reserved and lead to no host, so Ok here means that connect
    // succeeds without reaching one.
    ASSERT_EQ(client.connect(u"api.example", GetParam().secure, GetParam().port), Status::Ok);
    EXPECT_EQ(client.port(), GetParam().used);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortTest,
                         testing::Values(PortCase{"SecureDefault", true, 0, 443}, PortCase{"PlainDefault", false, 0, 80},
                                         PortCase{"SecureGiven", true, 8443, 8443}, PortCase{"PlainGiven", false, 8080, 8080}),
                         [](const testing::TestParamInfo<PortCase>& info) { return info.param.name; });

TEST_F(LoopbackClient, PostsTheBodyWithTheHeadersInOrder)
{
    // The reply must be set before the post, since the server answers as soon as the request
    // arrives.
    server.Reply({200, {{"Content-Type", "application/json"}}, R"({"ok":true})"});
    BlockWriter writer;
    const std::string body = R"({"model":"m"})";
    // The body is 13 bytes long, so the caller's own Content-Length is correct. The empty header
    // stands in the middle to show that it is skipped without disturbing the order.
    ASSERT_EQ(PostAndRead(client, body, writer,
                          {u"Content-Type: application/json", u"", u"Content-Length: " + std::u16string(u"13"),
                           u"Connection: close", u"x-api-key: secret"}),
              Status::Ok);
    EXPECT_EQ(writer.bytes, R"({"ok":true})");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const test::HttpRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/messages");
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.Header("User-Agent"), "REST");
    EXPECT_FALSE(request.HasHeader("Expect"));
    // Host, User-Agent and Accept are left out, as they are not in the caller's list. What remains
    // must match that list exactly, so an extra header or a second Content-Length fails the test.
    test::HttpHeaders own;
    std::copy_if(request.headers.begin(), request.headers.end(), std::back_inserter(own), [](const auto& header) {
        return header.first != "Host" && header.first != "User-Agent" && header.first != "Accept";
    });
    EXPECT_EQ(own, (test::HttpHeaders{{"Content-Type", "application/json"},
                                      {"Content-Length", "13"},
                                      {"Connection", "close"},
                                      {"x-api-key", "secret"}}));
}

TEST(RestClient, SameHostInOtherCaseKeepsTheConnectionAndAnotherHostDoesNot)
{
    HttpTestServer server;
    rest_client client(u"REST");
    BlockWriter writer;
    // All three names lead to the same server and port, so only the client's view of the host
    // decides whether it opens a new connection.
    for (const char16_t* host : {u"localhost", u"LocalHost", u"127.0.0.1"}) {
        ASSERT_EQ(client.connect(host, false, server.Port()), Status::Ok);
        ASSERT_EQ(PostAndRead(client, "{}", writer), Status::Ok);
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].connection, 0u);
    EXPECT_EQ(requests[1].connection, 0u);
    // The server numbers its connections from 0. The address counts as another host than
    // "localhost", even though the same server answers, so the third request arrives on a second
    // connection.
    EXPECT_EQ(requests[2].connection, 1u);
}

struct EmptyBodyCase {
    const char* name;
    bool inMemory;
};

class EmptyBodyTest : public LoopbackClient, public testing::WithParamInterface<EmptyBodyCase> {};

TEST_P(EmptyBodyTest, SendsNoBody)
{
    // With a size of 0 there is nothing to point at, so the null pointer must be accepted.
    memory_data_provider inMemory(nullptr, 0);
    StreamProvider streamed("");
    // The two providers are unrelated classes; casting one to the base gives the conditional a
    // common type.
    data_provider& provider = GetParam().inMemory ? static_cast<data_provider&>(inMemory) : streamed;
    ProgressLog progress;
    const auto sent = client.post(u"/empty", provider, {}, progress.Callback());
    ASSERT_NE(sent, nullptr);
    BlockWriter writer;
    EXPECT_EQ(client.read_response(sent, writer), Status::Ok);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "");
    // The length must be stated as 0 for both providers; a streamed body must not fall back to
    // chunks because it is empty.
    EXPECT_EQ(requests[0].Header("Content-Length"), "0");
    EXPECT_FALSE(requests[0].chunked);
    ASSERT_FALSE(progress.calls.empty());
    // Even with nothing to send, the caller is told that 0 of 0 bytes are done.
    EXPECT_EQ(progress.calls.back(), (Call{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Providers, EmptyBodyTest,
                         testing::Values(EmptyBodyCase{"InMemory", true}, EmptyBodyCase{"Streamed", false}),
                         [](const testing::TestParamInfo<EmptyBodyCase>& info) { return info.param.name; });

TEST_F(LoopbackClient, StreamsABodyNotInMemoryInBlocksOf4096)
{
    // The body has 9192 bytes: two full blocks and a last one of 1000.
    const std::string body = Pattern(2 * 4096 + 1000);
    StreamProvider provider(body);
    ProgressLog progress;
    const auto sent = client.post(u"/upload", provider, {u"Content-Type: application/octet-stream"}, progress.Callback());
    ASSERT_NE(sent, nullptr);
    BlockWriter writer;
    EXPECT_EQ(client.read_response(sent, writer), Status::Ok);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, body);
    // The provider knows its size beforehand, so the body goes out with a length and not in
    // chunks.
    EXPECT_FALSE(requests[0].chunked);
    const auto total = static_cast<std::int64_t>(body.size());
    // There is one distinct report for each block, with the running sum 4096, 8192, 9192 and the
    // same total throughout. The log has folded the repeats made while waiting, so the exact list
    // can be compared.
    EXPECT_EQ(progress.calls, (std::vector<Call>{{4096, total}, {8192, total}, {body.size(), total}}));
}

TEST_F(LoopbackClient, AMemoryBodyReportsItsWholeSizeOnceSent)
{
    const std::string body = Pattern(20000);
    memory_data_provider provider(body.data(), body.size());
    ProgressLog progress;
    const auto sent = client.post(u"/upload", provider, {}, progress.Callback());
    ASSERT_NE(sent, nullptr);
    ASSERT_FALSE(progress.calls.empty());
    // Only the last report is checked, because the steps before it are not fixed for a body in
    // memory.
    EXPECT_EQ(progress.calls.back(), (Call{20000, 20000}));
    EXPECT_EQ(server.Requests().at(0).body, body);
    // The caller gave no type, so none may be made up, such as the one for form data.
    EXPECT_FALSE(server.Requests().at(0).HasHeader("Content-Type"));
}

TEST(RestClient, AnotherPortOnTheSameHostIsUsed)
{
    HttpTestServer first;
    HttpTestServer second;
    rest_client client(u"REST");
    BlockWriter writer;
    // Both servers live through the whole loop and so have different ports. A client that compared
    // only the host would send the second request over its connection to the first server.
    for (const HttpTestServer* server : {&first, &second}) {
        ASSERT_EQ(client.connect(u"127.0.0.1", false, server->Port()), Status::Ok);
        ASSERT_EQ(PostAndRead(client, "{}", writer), Status::Ok);
    }
    EXPECT_EQ(first.Requests().size(), 1u);
    EXPECT_EQ(second.Requests().size(), 1u);
}

struct ResponseCase {
    const char* name;
    HttpReply reply;
    // The total that each progress call must carry: the body's length, or -1 if the server does
    // not announce it.
    std::int64_t total;
};

class ResponseTest : public LoopbackClient, public testing::WithParamInterface<ResponseCase> {};

TEST_P(ResponseTest, ArrivesWholeInBlocksOfAtMost10000)
{
    server.Reply(GetParam().reply);
    BlockWriter writer;
    ProgressLog progress;
    ASSERT_EQ(PostAndRead(client, "{}", writer, {}, progress.Callback()), Status::Ok);

    EXPECT_EQ(writer.bytes, GetParam().reply.body);
    // The maximum needs at least one block, which the non-empty body of each row provides. A body
    // of 25000 bytes takes at least three blocks.
    EXPECT_LE(*std::max_element(writer.blocks.begin(), writer.blocks.end()), 10000u);
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_EQ(progress.calls.back(), (Call{GetParam().reply.body.size(), GetParam().total}));
    // The total must be right from the first call on, not only at the end.
    EXPECT_TRUE(std::all_of(progress.calls.begin(), progress.calls.end(),
                            [](const Call& call) { return call.total == GetParam().total; }));
}

// The last value of the second reply turns off its Content-Length, so the end of the connection
// marks the end of the body. An error status is still a completed transfer: the read returns Ok
// and delivers the 13 bytes of the error text.
INSTANTIATE_TEST_SUITE_P(
    Replies, ResponseTest,
    testing::Values(ResponseCase{"WithContentLength", HttpReply{200, {}, Pattern(25000)}, 25000},
                    ResponseCase{"WithoutContentLength", HttpReply{200, {}, Pattern(25000), false}, -1},
                    ResponseCase{"ErrorStatusBodyDelivered", HttpReply{500, {}, R"({"error":"x"})"}, 13}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

// The status and the type tell a caller an error reply, and a stream from a whole body.
TEST_F(LoopbackClient, TellsTheStatusAndTypeOfTheResponse)
{
    const struct {
        int code;
        std::string type;  // empty: no Content-Type header
    } cases[] = {{200, "text/event-stream; charset=utf-8"}, {401, "application/json"}, {503, ""}};
    for (const auto& c : cases) {
        HttpReply reply{c.code, {}, "{}"};
        if (!c.type.empty()) reply.headers = {{"Content-Type", c.type}};
        server.Reply(reply);
        memory_data_provider provider("{}", 2);
        const auto sent = client.post(u"/v1/messages", provider, {});
        ASSERT_NE(sent, nullptr);
        // The status and type are asked for before the body is read, so the response's headers
        // must be in when post returns.
        EXPECT_EQ(client.status(sent), c.code);
        EXPECT_EQ(client.content_type(sent), c.type);
        BlockWriter writer;
        EXPECT_EQ(client.read_response(sent, writer), Status::Ok);
    }
    // A null request, as a failed post returns it, may be asked too and gives 0 and an empty type.
    EXPECT_EQ(client.status(nullptr), 0);
    EXPECT_EQ(client.content_type(nullptr), "");
}

// One way to stop a read: how many bytes the writer takes, what progress returns, and the status
// that must follow.
struct ReadStopCase {
    const char* name;
    std::uint32_t accept;
    int progressResult;
    Status status;
};

class ReadStopTest : public LoopbackClient, public testing::WithParamInterface<ReadStopCase> {};

TEST_P(ReadStopTest, EndsTheRead)
{
    server.Reply({200, {}, Pattern(100)});
    BlockWriter writer;
    writer.accept = GetParam().accept;
    const Progress progress = [](std::uint64_t, std::int64_t) { return GetParam().progressResult; };
    EXPECT_EQ(PostAndRead(client, "{}", writer, {}, progress), GetParam().status);
}

// The body has 100 bytes, so a writer that takes 99 falls one short and the read fails. In the
// other row the writer takes everything, so the abort can only come from the callback.
INSTANTIATE_TEST_SUITE_P(Stops, ReadStopTest,
                         testing::Values(ReadStopCase{"WriterTakingFewerBytesFails", 99, 0, Status::Fail},
                                         ReadStopCase{"NegativeProgressAborts", UINT32_MAX, -1, Status::Abort}),
                         [](const testing::TestParamInfo<ReadStopCase>& info) { return info.param.name; });

TEST_F(LoopbackClient, ANegativeProgressStopsAStreamedUpload)
{
    StreamProvider provider(Pattern(3 * 4096));
    // The report of 4096 bytes still passes; the one of 8192 is the first above the bound and
    // stops the upload, with the third block not yet reported.
    const auto stopAfterFirstBlock = [](std::uint64_t done, std::int64_t) { return done > 4096 ? -1 : 0; };
    EXPECT_EQ(client.post(u"/upload", provider, {}, stopAfterFirstBlock), nullptr);
    // The upload ended before its 12288 bytes were sent, so the server has no whole request to
    // list.
    EXPECT_TRUE(server.Requests().empty());
}

struct AbortCase {
    const char* name;
    HttpReply::Hold hold;
};

class AbortFromAnotherThreadTest : public LoopbackClient, public testing::WithParamInterface<AbortCase> {};

// The chatbot stops a request by setting a flag that its progress callback checks; this must
// end the transfer even while the server sends nothing at all.
TEST_P(AbortFromAnotherThreadTest, EndsASilentTransfer)
{
    HttpReply reply{200, {}, "never sent"};
    reply.hold = GetParam().hold;
    server.Reply(reply);
    // One thread sets the flag while the other reads it in the progress callback, so it must be
    // atomic.
    std::atomic<bool> stop = false;
    const Progress progress = [&](std::uint64_t, std::int64_t) { return stop ? -1 : 0; };
    // The flag is set once the server holds the request (and, for a held body, once post is back).
    const auto stopLater = [&] {
        return std::thread([&] {
            // Waiting for the request makes sure that the stop falls into the silent phase and not
            // before anything was sent.
            server.WaitForRequests(1);
            stop = true;
        });
    };
    std::thread stopper;
    // With the reply held, post itself blocks until the flag is set, so the thread must already be
    // running when post is called.
    if (GetParam().hold == HttpReply::Hold::HoldReply) {
        stopper = stopLater();
    }
    const std::string body = "{}";
    memory_data_provider provider(body.data(), body.size());
    const auto sent = client.post(u"/v1/messages", provider, {}, progress);
    // This stands for the case where post was stopped and there is no response to read; otherwise
    // the read replaces it.
    Status status = Status::Abort;
    if (sent) {
        // With only the body held, post has to return first. A thread started earlier could stop
        // post as well, and the test would no longer reach the read.
        stopper = stopLater();
        BlockWriter writer;
        status = client.read_response(sent, writer, progress);
    }
    // If the body is held and post fails, no thread was started, and joining it would throw. A
    // started thread must be joined before it is destroyed, or the process ends.
    if (stopper.joinable()) {
        stopper.join();
    }
    // Post must return nothing exactly when the whole reply was held, which shows that the abort
    // came in the intended phase.
    EXPECT_EQ(sent == nullptr, GetParam().hold == HttpReply::Hold::HoldReply);
    EXPECT_EQ(status, Status::Abort);
}

INSTANTIATE_TEST_SUITE_P(Phases, AbortFromAnotherThreadTest,
                         testing::Values(AbortCase{"BeforeTheHeaders", HttpReply::Hold::HoldReply},
                                         AbortCase{"BeforeTheBody", HttpReply::Hold::HoldBody}),
                         [](const testing::TestParamInfo<AbortCase>& info) { return info.param.name; });

// The whole reply one byte at a time, far slower than any time limit below.
HttpReply Trickled(std::chrono::milliseconds pause)
{
    // At one byte per pause the body alone takes 2000 seconds with pauses of 20 ms and 50000
    // seconds with 500 ms, so the reply cannot finish during a test.
    HttpReply reply{200, {}, Pattern(100000)};
    reply.trickle = pause;
    return reply;
}

// A reply of which the server keeps back either everything or only the body, as the hold says.
HttpReply Held(HttpReply::Hold hold)
{
    HttpReply reply{200, {}, "never sent"};
    reply.hold = hold;
    return reply;
}

struct TimeLimitCase {
    const char* name;
    HttpReply reply;
    bool headersArrive;  // post returns the request; read_response then runs out of time
};

// GoogleTest finds this by argument type and shows the row by its name; without it, the row would
// be printed as raw bytes.
void PrintTo(const TimeLimitCase& row, std::ostream* out) { *out << row.name; }

class TimeLimitTest : public LoopbackClient, public testing::WithParamInterface<TimeLimitCase> {};

// A service that keeps a request alive, by silence or by a byte now and then, never reaches
// the time-outs for a stalled transfer; the time limit bounds the request all the same.
TEST_P(TimeLimitTest, EndsTheRequestWithTimeout)
{
    server.Reply(GetParam().reply);
    // The limit is shorter than the 500 ms pause of the trickled reply, so in that row not even
    // the headers are complete in time and post returns nothing.
    client.set_time_limit(std::chrono::milliseconds(300));
    memory_data_provider provider("{}", 2);
    const auto sent = client.post(u"/v1/messages", provider, {});
    // This pins down which call runs out of time, so a row cannot pass by failing in the other
    // phase.
    ASSERT_EQ(sent != nullptr, GetParam().headersArrive);
    if (sent) {
        BlockWriter writer;
        EXPECT_EQ(client.read_response(sent, writer), Status::Timeout);
    }
    // After a post that returned nothing, this is the only way to tell a time-out from other
    // failures.
    EXPECT_EQ(client.last_status(), Status::Timeout);
    server.Release();
}

INSTANTIATE_TEST_SUITE_P(
    Services, TimeLimitTest,
    testing::Values(TimeLimitCase{"NothingAnswered", Held(HttpReply::Hold::HoldReply), false},
                    TimeLimitCase{"BodyNeverSent", Held(HttpReply::Hold::HoldBody), true},
                    TimeLimitCase{"TwoBytesASecond", Trickled(std::chrono::milliseconds(500)), false}),
    [](const testing::TestParamInfo<TimeLimitCase>& info) { return info.param.name; });

TEST_F(LoopbackClient, ATimeLimitLeavesAQuickRequestAlone)
{
    server.Reply({200, {}, "quick"});
    // The limit is far above what a loopback reply needs, so a time-out here would mean that the
    // limit is applied wrongly.
    client.set_time_limit(std::chrono::seconds(30));
    BlockWriter writer;
    EXPECT_EQ(PostAndRead(client, "{}", writer), Status::Ok);
    EXPECT_EQ(client.last_status(), Status::Ok);
    EXPECT_EQ(writer.bytes, "quick");
}

struct AbortFlagCase {
    const char* name;
    HttpReply reply;
};

// As for the time limits, this makes a failure show the row's name and not its bytes.
void PrintTo(const AbortFlagCase& row, std::ostream* out) { *out << row.name; }

class AbortFlagTest : public LoopbackClient, public testing::WithParamInterface<AbortFlagCase> {};

// The chatbot's Stop sets the flag from the UI thread. A reply that trickles in keeps the socket
// busy, so the flag must be looked at while bytes arrive, not only when a wait comes back empty.
TEST_P(AbortFlagTest, SetFromAnotherThreadEndsTheRequest)
{
    server.Reply(GetParam().reply);
    std::atomic<bool> stop = false;
    // The client is given the flag's address, so the flag must stay alive while a request runs. No
    // progress callback is passed in this test, so the flag alone has to end the transfer.
    client.set_abort_flag(&stop);
    // The thread starts before post because post may already block on a silent server.
    std::thread stopper([&] {
        server.WaitForRequests(1);
        stop = true;
    });
    memory_data_provider provider("{}", 2);
    const auto sent = client.post(u"/v1/messages", provider, {});
    // If post was stopped, its reason is found only here. The stop may come during post or during
    // the read, and the test accepts both as long as the result is Abort.
    Status status = client.last_status();
    if (sent) {
        BlockWriter writer;
        status = client.read_response(sent, writer);
    }
    stopper.join();
    EXPECT_EQ(status, Status::Abort);
    EXPECT_EQ(client.last_status(), Status::Abort);
    server.Release();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AbortFlagTest,
    testing::Values(AbortFlagCase{"Silent", Held(HttpReply::Hold::HoldReply)},
                    AbortFlagCase{"BodyNeverSent", Held(HttpReply::Hold::HoldBody)},
                    AbortFlagCase{"TrickledInFast", Trickled(std::chrono::milliseconds(20))}),
    [](const testing::TestParamInfo<AbortFlagCase>& info) { return info.param.name; });

TEST_F(LoopbackClient, AHeaderValueWithALineBreakRefusesTheRequest)
{
    memory_data_provider provider("{}", 2);
    const std::vector<std::u16string> injected = {u"Content-Type: application/json",
                                                  u"x-api-key: k\r\nHost: evil.example"};
    // The first header is valid, but the second refuses the whole request; it is not sent with the
    // bad line left out.
    EXPECT_EQ(client.post(u"/v1/messages", provider, injected), nullptr);
    EXPECT_EQ(client.last_status(), Status::Fail);
    // The refusal comes before the client even opens a connection, so no part of the key leaves
    // it.
    EXPECT_EQ(server.Connections(), 0u);
}

TEST_F(LoopbackClient, ABodyCutShortOfItsLengthFails)
{
    // The header promises 100 bytes while the body has 12.
    HttpReply cut{200, {{"Content-Length", "100"}}, R"({"choices":[)"};
    // This keeps the server from adding a length of its own. Without a promised length the close
    // would be a normal end; with it, the same close must count as a failure.
    cut.contentLength = false;  // the server closes after the first bytes
    server.Reply(cut);
    BlockWriter writer;
    EXPECT_EQ(PostAndRead(client, "{}", writer), Status::Fail);
    EXPECT_EQ(client.last_status(), Status::Fail);
}

TEST(RestClient, ARefusedConnectionFailsThePost)
{
    std::uint16_t closedPort = 0;
    {
        // The server lives only in this block. It yields a port that was just in use and on which
        // nothing listens once the block ends.
        HttpTestServer gone;
        closedPort = gone.Port();
    }
    rest_client client(u"REST");
    // Connect still returns Ok for the dead port, as it does not contact the server; the refusal
    // shows in post.
    ASSERT_EQ(client.connect(u"127.0.0.1", false, closedPort), Status::Ok);
    memory_data_provider provider("{}", 2);
    EXPECT_EQ(client.post(u"/", provider, {}), nullptr);
    EXPECT_EQ(client.last_status(), Status::Fail);
}

TEST(RestClient, PostWithoutConnectFails)
{
    rest_client client(u"REST");
    memory_data_provider provider("{}", 2);
    EXPECT_EQ(client.post(u"/", provider, {}), nullptr);
    BlockWriter writer;
    // Passing on the null result of a failed post is allowed and gives Fail, so a caller need not
    // check in between.
    EXPECT_EQ(client.read_response(nullptr, writer), Status::Fail);
}

TEST(RestClient, ReachesAnIpv6Host)
{
    HttpTestServer server({.ipv6 = true});
    // Port 0 shows that the server could not listen on the IPv6 loopback; the test is then
    // skipped, as the machine and not the client is at fault.
    if (server.Port() == 0) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    server.Reply({200, {}, "six"});
    rest_client client(u"REST");
    // The address is given without brackets; the URL builder adds them.
    ASSERT_EQ(client.connect(u"::1", false, server.Port()), Status::Ok);
    BlockWriter writer;
    EXPECT_EQ(PostAndRead(client, "{}", writer), Status::Ok);
    EXPECT_EQ(writer.bytes, "six");
}

TEST(RestClientTls, TrustsTheCaNamedBySslCertFile)
{
    HttpTestServer server({.tls = true});
    server.Reply({200, {}, R"({"secure":true})"});
    rest_client client(u"REST");
    // The certificate is checked against this name, so the host must be one that it covers.
    // Nothing here hands the client a CA, so the process must already trust the one behind the
    // server's certificate.
    ASSERT_EQ(client.connect(u"localhost", true, server.Port()), Status::Ok);
    BlockWriter writer;
    ASSERT_EQ(PostAndRead(client, "{}", writer), Status::Ok);
    EXPECT_EQ(writer.bytes, R"({"secure":true})");
    EXPECT_EQ(server.Requests().at(0).body, "{}");
}

// One server set-up whose certificate the client must reject.
struct BadCertificateCase {
    const char* name;
    HttpTestServer::Options options;
};

class BadCertificateTest : public testing::TestWithParam<BadCertificateCase> {};

TEST_P(BadCertificateTest, FailsBeforeAnythingIsSent)
{
    HttpTestServer server(GetParam().options);
    rest_client client(u"REST");
    // Connect makes no TLS handshake, so the bad certificate is noticed only in post.
    ASSERT_EQ(client.connect(u"localhost", true, server.Port()), Status::Ok);
    const std::string body = R"({"secret":"key"})";
    memory_data_provider provider(body.data(), body.size());
    EXPECT_EQ(client.post(u"/v1/messages", provider, {u"x-api-key: secret"}), nullptr);
    // The key and the body must not reach a server that failed the check, so an error after
    // sending would not be enough.
    EXPECT_TRUE(server.Requests().empty());
}

// Each row breaks one thing: the first changes only the signer, the second only the names, which
// no longer cover the "localhost" that the client asks for.
INSTANTIATE_TEST_SUITE_P(
    Certificates, BadCertificateTest,
    testing::Values(BadCertificateCase{"NotFromTheTrustedCa", {.tls = true, .signedByTestCa = false}},
                    BadCertificateCase{"ForAnotherName", {.tls = true, .dnsNames = {"other.example"}, .ipAddresses = {}}}),
    [](const testing::TestParamInfo<BadCertificateCase>& info) { return info.param.name; });

TEST(RestClientTls, ASecureClientNeverTalksInClear)
{
    // This server speaks plain HTTP, so the client's TLS handshake cannot succeed. The client must
    // give up then and not try again in clear, which would expose the key.
    HttpTestServer server;
    rest_client client(u"REST");
    ASSERT_EQ(client.connect(u"localhost", true, server.Port()), Status::Ok);
    memory_data_provider provider("{}", 2);
    EXPECT_EQ(client.post(u"/v1/messages", provider, {u"x-api-key: secret"}), nullptr);
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace parlix::restkit
