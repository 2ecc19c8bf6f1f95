// Each service's stream read into its answer: pieces, the end, errors and faults, the budget.
#include "ai/streamed_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::ai {
namespace {

using State = StreamedAnswer::State;

// Builds one server-sent event: an optional "event:" line, one "data:" line and the blank line
// that ends the event. With no type the first line is left out, so Data("{}") gives "data:
// {}\n\n".
std::string Data(const std::string& json, const std::string& type = "")
{
    return (type.empty() ? "" : "event: " + type + "\n") + "data: " + json + "\n\n";
}

// The text goes into the JSON unescaped, so a caller writes its own escapes: Delta("one\\n") puts
// a backslash and an n on the wire, which the JSON reader turns into a line break.
std::string Delta(const std::string& text)
{
    return Data(R"({"choices":[{"index":0,"delta":{"content":")" + text + R"("},"finish_reason":null}]})");
}

// The index tells the content blocks apart. The event's type stands both in the "event:" line and
// inside the JSON, as the service sends it.
std::string AnthropicDelta(int index, const std::string& text)
{
    return Data(R"({"type":"content_block_delta","index":)" + std::to_string(index) +
                    R"(,"delta":{"type":"text_delta","text":")" + text + R"("}})",
                "content_block_delta");
}

std::string ResponsesDelta(const std::string& item, const std::string& text)
{
    return Data(R"({"type":"response.output_text.delta","item_id":")" + item + R"(","delta":")" + text + R"("})",
                "response.output_text.delta");
}

// Without a finish the finishReason field is left out altogether rather than sent empty, as in a
// chunk from the middle of an answer.
std::string GeminiChunk(const std::string& text, const std::string& finish = "")
{
    return Data(R"({"candidates":[{"content":{"parts":[{"text":")" + text + R"("}],"role":"model"})" +
                (finish.empty() ? "" : R"(,"finishReason":")" + finish + "\"") + "}]}");
}

// Its delta is empty, so it gives the finish reason without adding text to the answer.
const std::string kFinish = Data(R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})");

struct StreamCase {
    const char* name;
    Service service;
    std::string stream;
    State state;        // after the body ended
    std::string text;   // the answer read (or the service's error for Failed)
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the bytes of the struct.
void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }

class StreamedAnswerTest : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamedAnswerTest, ReadsTheAnswerOrTheFault)
{
    const auto& row = GetParam();
    // Every row's answer is a single line, so the budget of 4 lines never decides a result here.
    StreamedAnswer answer(row.service, 4);
    answer.Take(row.stream);
    // The result is read only after the body's end has been told, because some rows depend on it:
    // a chat completion cut off after "Hi" is Incomplete, while one that had sent its finish
    // reason is Complete without [DONE].
    answer.Ended();
    EXPECT_EQ(answer.Result(), row.state);
    // Only Failed rows compare the service's error. Malformed and Incomplete rows still compare
    // the text, so "Hel" read before the broken JSON has to survive, and the "lo" after it must
    // not be added.
    EXPECT_EQ(row.state == State::Failed ? answer.Error() : answer.Text(), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Services, StreamedAnswerTest,
    testing::Values(
        StreamCase{"ChatCompletions", Service::Local,
                   Data(R"({"choices":[{"delta":{"role":"assistant"}}]})") + Delta("Hello") + Delta(" bob") + kFinish +
                       "data: [DONE]\n\n",
                   State::Complete, "Hello bob"},
        StreamCase{"ChatCompletionsEndingWithoutDoneAfterItsReason", Service::Generic, Delta("Hi") + kFinish,
                   State::Complete, "Hi"},
        StreamCase{"ChatCompletionsEndingWithoutEither", Service::DeepSeek, Delta("Hi"), State::Incomplete, "Hi"},
        StreamCase{"ChatCompletionsKeepAlivesIgnored", Service::Local,
                   ": ping\n\n" + Delta("a") + ": ping\n\n" + Delta("b") + "data: [DONE]\n\n", State::Complete, "ab"},
        StreamCase{"ChatCompletionsError", Service::Local,
                   Delta("Hel") + Data(R"({"error":{"message":"model crashed","type":"server_error"}})"),
                   State::Failed, "model crashed"},
        StreamCase{"NotJson", Service::Local, Delta("Hel") + "data: {\"choices\":[{\n\n" + Delta("lo"),
                   State::Malformed, "Hel"},
        StreamCase{"AnthropicFirstBlockOnly", Service::Anthropic,
                   Data(R"({"type":"message_start","message":{"content":[]}})", "message_start") +
                       Data(R"({"type":"ping"})", "ping") + AnthropicDelta(0, "Hello") + AnthropicDelta(1, " other") +
                       AnthropicDelta(0, " bob") +
                       Data(R"({"type":"message_delta","delta":{"stop_reason":"end_turn"}})", "message_delta") +
                       Data(R"({"type":"message_stop"})", "message_stop"),
                   State::Complete, "Hello bob"},
        StreamCase{"AnthropicOverloaded", Service::Anthropic,
                   Data(R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})", "error"),
                   State::Failed, "Overloaded"},
        StreamCase{"AnthropicWithoutItsStop", Service::Anthropic, AnthropicDelta(0, "Hel"), State::Incomplete, "Hel"},
        StreamCase{"ResponsesFirstOutputTextOnly", Service::OpenAiResponses,
                   Data(R"({"type":"response.created","response":{"error":null}})") + ResponsesDelta("msg_1", "Hello") +
                       ResponsesDelta("msg_2", " other") + ResponsesDelta("msg_1", " bob") +
                       Data(R"({"type":"response.completed","response":{}})"),
                   State::Complete, "Hello bob"},
        StreamCase{"ResponsesFailed", Service::OpenAiResponses,
                   Data(R"({"type":"response.failed","response":{"error":{"message":"quota exceeded"}}})"),
                   State::Failed, "quota exceeded"},
        StreamCase{"GeminiEndsWithItsBody", Service::Gemini, GeminiChunk("Hello") + GeminiChunk(" bob", "STOP"),
                   State::Complete, "Hello bob"},
        StreamCase{"GeminiError", Service::Gemini, Data(R"({"error":{"code":429,"message":"Resource exhausted"}})"),
                   State::Failed, "Resource exhausted"},
        StreamCase{"NothingAtAll", Service::Local, "", State::Incomplete, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A model that writes on and on: the answer stops being read once it is sure to be cut, and
// what was shown growing is what would be sent.
TEST(StreamedAnswer, StopsOncePastTheLineBudgetAndShowsTheAnswerAsItWouldBeSent)
{
    std::vector<std::string> grown;
    // The callback gets the whole answer so far, not the newest piece.
    StreamedAnswer answer(Service::Local, 2, [&](const std::string& soFar) { grown.push_back(soFar); });
    // Two events in one piece make two calls. The break at the end of "one\n" is not shown until
    // "two" follows it.
    EXPECT_TRUE(answer.Take(Delta("one\\n") + Delta("two")));
    EXPECT_EQ(grown, (std::vector<std::string>{"one", "one\ntwo"}));
    // The third line goes past the budget of 2, and false tells the caller to stop reading.
    EXPECT_FALSE(answer.Take(Delta("\\nthree")));
    EXPECT_EQ(answer.Result(), State::OverBudget);
    // The three bytes are the UTF-8 ellipsis. What is shown is cut to two lines and marked, while
    // Text() below still holds the third line as it was read.
    EXPECT_EQ(grown.back(), "one\ntwo\xE2\x80\xA6");
    // Once the answer has stopped, further pieces are refused and "four" never reaches the text.
    EXPECT_FALSE(answer.Take(Delta("four")));
    EXPECT_EQ(answer.Text(), "one\ntwo\nthree");
    // The end of the body must not replace the earlier verdict with Incomplete.
    answer.Ended();
    EXPECT_EQ(answer.Result(), State::OverBudget);
}

TEST(StreamedAnswer, AnEventTooLongEndsItWithoutHoldingIt)
{
    StreamedAnswer answer(Service::Local, 4);
    // The 10 MiB carry no line end, so the event is never finished. The limit has to act on the
    // part still being collected, not on a complete event.
    EXPECT_FALSE(answer.Take("data: " + std::string(10 * 1024 * 1024, 'x')));
    EXPECT_EQ(answer.Result(), State::TooLong);
    answer.Ended();
    EXPECT_EQ(answer.Result(), State::TooLong);
}

}  // namespace
}  // namespace parlix::ai
