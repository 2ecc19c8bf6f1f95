// The answer and the error message read from replies of each service's shape, and from replies
// that hold none.
#include "ai/service_answer.h"

#include <gtest/gtest.h>

namespace parlix::ai {
namespace {

// An empty `answer` means that nothing usable stands in the service's place, whether the reply is
// sound JSON or not JSON at all.
struct AnswerCase {
    const char* name;
    Service service;
    std::string reply;
    std::optional<std::string> answer;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnswerCase. Without it a failing row would be printed as raw bytes or in full, and the deeply
// nested row alone is 200000 characters long.
void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class AnswerOfTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerOfTest, ReadsTheServicesPlace)
{
    const auto& row = GetParam();
    EXPECT_EQ(AnswerOf(row.service, row.reply), row.answer);
}

constexpr auto kOpenAi = Service::OpenAiResponses;
// The wanted text is deliberately not first: the reasoning item has no `content`, and the message
// item opens with a refusal part. A reader that took only the first item, or only the first part,
// would miss "Hello there".
const std::string kResponsesReply =
    R"({"id":"resp_1","object":"response","output":[{"type":"reasoning","summary":[]},)"
    R"({"type":"message","role":"assistant","content":[{"type":"refusal","refusal":"no"},)"
    R"({"type":"output_text","text":"Hello there","annotations":[]}]}],"usage":{"total_tokens":9}})";

// For the OpenAI service a string in `choices[0].text` wins over `output`; when it is something
// else, such as 5, the reader goes on to `output` instead of giving up. Values of the wrong type,
// empty lists and null all give no answer rather than an exception. The row with 100000 open
// brackets demands that nesting depth cannot exhaust the stack. The lambda at the end turns row
// names into test names, so each must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, AnswerOfTest,
    testing::Values(
        AnswerCase{"OpenAiChoicesText", kOpenAi, R"({"choices":[{"text":"one"}],"output":[]})", "one"},
        AnswerCase{"OpenAiOutputTextOfMessageItem", kOpenAi, kResponsesReply, "Hello there"},
        AnswerCase{"OpenAiChoicesTextNotStringFallsBackToOutput", kOpenAi,
                   R"({"choices":[{"text":5}],"output":[{"content":[{"type":"output_text","text":"two"}]}]})", "two"},
        AnswerCase{"OpenAiOutputTextWithoutText", kOpenAi,
                   R"({"output":[{"content":[{"type":"output_text"}]}]})", std::nullopt},
        AnswerCase{"OpenAiOutputNotList", kOpenAi, R"({"output":{"content":[]}})", std::nullopt},
        AnswerCase{"DeepSeekMessageContent", Service::DeepSeek,
                   R"({"choices":[{"index":0,"message":{"role":"assistant","content":"Hi!\nBye"}}]})", "Hi!\nBye"},
        AnswerCase{"LocalMessageContent", Service::Local,
                   R"({"choices":[{"message":{"role":"assistant","content":"local"}}],"choices_text":"x"})", "local"},
        AnswerCase{"GenericMessageContent", Service::Generic,
                   R"({"choices":[{"message":{"content":"h\u00e9"}}]})", "h\xC3\xA9"},
        AnswerCase{"GenericEmptyChoices", Service::Generic, R"({"choices":[]})", std::nullopt},
        AnswerCase{"GenericContentNull", Service::Generic, R"({"choices":[{"message":{"content":null}}]})",
                   std::nullopt},
        AnswerCase{"AnthropicContentText", Service::Anthropic,
                   R"({"type":"message","content":[{"type":"text","text":"Sure."}],"stop_reason":"end_turn"})",
                   "Sure."},
        AnswerCase{"AnthropicContentNotList", Service::Anthropic, R"({"content":"Sure."})", std::nullopt},
        AnswerCase{"GeminiCandidatePartText", Service::Gemini,
                   R"({"candidates":[{"content":{"parts":[{"text":"Yes"}],"role":"model"}}]})", "Yes"},
        AnswerCase{"GeminiPartsEmpty", Service::Gemini, R"({"candidates":[{"content":{"parts":[]}}]})",
                   std::nullopt},
        AnswerCase{"ErrorReplyHasNoAnswer", Service::Anthropic,
                   R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})",
                   std::nullopt},
        AnswerCase{"HtmlPage", Service::DeepSeek, "<html><body><h1>502 Bad Gateway</h1></body></html>",
                   std::nullopt},
        AnswerCase{"TopLevelArray", Service::Generic, R"([{"message":{"content":"x"}}])", std::nullopt},
        AnswerCase{"TruncatedJson", Service::Generic, R"({"choices":[{"message":{"content":"x")", std::nullopt},
        AnswerCase{"InvalidUtf8InString", Service::Generic, "{\"choices\":[{\"message\":{\"content\":\"\xFF\"}}]}",
                   std::nullopt},
        AnswerCase{"Empty", Service::Gemini, "", std::nullopt},
        AnswerCase{"DeeplyNested", Service::Generic, std::string(100000, '[') + std::string(100000, ']'),
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorMessageOf, ReadsTheServicesErrorShapes)
{
    // The message is read without knowing the service, so one reader has to cover all shapes:
    // `error` as an object with a string `message`, or `error` as a plain string. A message that
    // is a number is not converted to text; it counts as none.
    const struct {
        const char* name;
        std::string reply;
        std::optional<std::string> message;
    } cases[] = {
        {"ObjectWithMessage", R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error"}})",
         "Incorrect API key provided"},
        {"AnthropicShape", R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
         "Overloaded"},
        {"GeminiShape", R"({"error":{"code":400,"message":"API key not valid.","status":"INVALID_ARGUMENT"}})",
         "API key not valid."},
        {"PlainString", R"({"error":"model not loaded"})", "model not loaded"},
        {"MessageNotString", R"({"error":{"message":42}})", std::nullopt},
        {"AnswerReply", R"({"choices":[]})", std::nullopt},
        {"HtmlPage", "<html>401</html>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorMessageOf(c.reply), c.message) << c.name;
}

// Replies read to their end that give no answer, sorted by why, so the server window can say.
TEST(FaultOf, TellsWhyAReplyGivesNoAnswer)
{
    using namespace std::string_literals;
    // The rows fix which fault wins where several could apply. A reply that ends too early is
    // CutOff, even inside a literal such as `tr`, but an empty one is NotJson. A page in Latin-1
    // is NotUtf8 although it is not JSON either. NoAnswer is left for sound JSON without text in
    // this service's place: the same reply that answers for Generic has none for Anthropic. The
    // `s` suffix on the last row keeps the bytes after the NUL, which a plain literal would lose
    // on conversion to std::string.
    const struct {
        const char* name;
        Service service;
        std::string reply;
        ReplyFault fault;
    } cases[] = {
        {"Answer", Service::Generic, R"({"choices":[{"message":{"content":"hi"}}]})", ReplyFault::None},
        {"ChoicesNull", Service::Generic, R"({"choices":null})", ReplyFault::NoAnswer},
        {"ContentNull", Service::DeepSeek, R"({"choices":[{"message":{"content":null}}]})", ReplyFault::NoAnswer},
        {"OtherServicesPlace", Service::Anthropic, R"({"choices":[{"message":{"content":"hi"}}]})",
         ReplyFault::NoAnswer},
        {"Empty", Service::Generic, "", ReplyFault::NotJson},
        {"HtmlPage", Service::Generic, "<html><body>Bad Gateway</body></html>", ReplyFault::NotJson},
        {"TextAfterTheValue", Service::Generic, R"({"choices":[]} trailing)", ReplyFault::NotJson},
        {"LoneSurrogateEscape", Service::Generic, R"({"choices":[{"message":{"content":"\ud800"}}]})",
         ReplyFault::NotJson},
        {"CutInAString", Service::Generic, R"({"choices":[{"message":{"content":"Hel)", ReplyFault::CutOff},
        {"CutAfterAValue", Service::Gemini, R"({"candidates":[{"content":{"parts":[]}})", ReplyFault::CutOff},
        {"CutInALiteral", Service::Generic, R"({"choices":tr)", ReplyFault::CutOff},
        {"Latin1InAString", Service::Generic, "{\"choices\":[{\"message\":{\"content\":\"caf\xE9\"}}]}",
         ReplyFault::NotUtf8},
        {"Latin1Page", Service::Generic, "<p>D\xE9j\xE0 vu</p>", ReplyFault::NotUtf8},
        {"NulInTheBody", Service::Generic, "{\"choices\":\0}"s, ReplyFault::NotJson},
    };
    // The same service is passed here as to AnswerOf, since only the service tells where an answer
    // should stand.
    for (const auto& c : cases) EXPECT_EQ(FaultOf(c.service, c.reply), c.fault) << c.name;
}

}  // namespace
}  // namespace parlix::ai

