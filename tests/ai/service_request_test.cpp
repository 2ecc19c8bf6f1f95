// What the chatbot posts to each service: bodies byte for byte, header lines in order, paths.
#include "ai/service_request.h"

#include <gtest/gtest.h>

#include "ai/services.h"

namespace parlix::ai {
namespace {

// The prompt is pasted into the expected JSON as it is, so these rows hold only while it contains
// nothing JSON must escape, such as a quote or a line break. It must stay above the strings built
// from it: globals of one file are initialised from top to bottom.
const std::string P(kSystemPrompt);
// Members stand in alphabetical order, `content` before `role`, because the bodies are compared
// byte for byte and are written with sorted keys.
const std::string kSystemAndHi = R"([{"content":")" + P + R"(","role":"system"},{"content":"hi","role":"user"}])";

// Taken from the selector rather than typed again, so that the rows follow a change of a built-in
// address. The dereference relies on entries 1 to 4 each having one.
const std::u16string kOpenAi = *SelectorAddress(1);
const std::u16string kDeepSeek = *SelectorAddress(2);
const std::u16string kAnthropic = *SelectorAddress(3);
const std::u16string kGemini = *SelectorAddress(4);
// The same text as the selector's entry for the local service. By address alone it still counts as
// Generic; only the user's choice makes it Local.
const std::u16string kOwnServer = u"http://127.0.0.1:8080/v1/chat/completions";

TEST(SystemPrompt, IsTheTextTheModelIsToldAboutFormatting)
{
    // The length and the ending pin the prompt, which the body rows cannot do because they take
    // their expected text from the same constant. Changing the prompt means changing this number.
    EXPECT_EQ(kSystemPrompt.size(), 95u);
    EXPECT_TRUE(kSystemPrompt.ends_with("0x16 italics."));
}

// A row names an address and not a service, so each also checks that ServiceOf recognises the
// address.
struct BodyCase {
    const char* name;
    std::u16string address;
    std::string message;
    std::u16string model;
    std::string body;
};

void PrintTo(const BodyCase& row, std::ostream* out) { *out << row.name; }

class RequestBodyTest : public testing::TestWithParam<BodyCase> {};

// The local service has no address of its own: the rows name it by this one.
const std::u16string kLocal = u"local:";

Service ServiceOfRow(const std::u16string& address)
{
    return address == kLocal ? Service::Local : ServiceOf(address);
}

TEST_P(RequestBodyTest, IsCompactSortedJson)
{
    const auto& row = GetParam();
    EXPECT_EQ(RequestBody(ServiceOfRow(row.address), row.message, row.model), row.body);
}

// An empty model means the service's own default, as with "gpt-5", or no `model` member at all for
// Generic and Local, which have none. Anthropic gets the prompt and the message in one string with
// nothing between them; Gemini gets them as two parts and never a model in the body. In the last
// row the literals are split after \xFF and \xBD because a hex escape takes every hex digit that
// follows, and "b" is one.
INSTANTIATE_TEST_SUITE_P(
    Services, RequestBodyTest,
    testing::Values(
        BodyCase{"OpenAiInputList", kOpenAi, "hi", u"", R"({"input":)" + kSystemAndHi + R"(,"model":"gpt-5"})"},
        BodyCase{"DeepSeekMessagesWithTemperature", kDeepSeek, "hi", u"",
                 R"({"messages":)" + kSystemAndHi + R"(,"model":"deepseek-chat","temperature":0.0})"},
        BodyCase{"AnthropicPromptAndMessageInOne", kAnthropic, "hi", u"",
                 R"({"max_tokens":1024,"messages":[{"content":")" + P +
                     R"(hi","role":"user"}],"model":"claude-3-5-haiku-latest"})"},
        BodyCase{"GeminiContentsWithoutModel", kGemini, "hi", u"",
                 R"({"contents":[{"parts":[{"text":")" + P + R"("},{"text":"hi"}],"role":"user"}]})"},
        BodyCase{"GenericWithoutModel", kOwnServer, "hi", u"",
                 R"({"max_tokens":2048,"messages":)" + kSystemAndHi + R"(,"n_predict":2048,"temperature":0.0})"},
        BodyCase{"GenericWithModel", kOwnServer, "hi", u"llama",
                 R"({"max_tokens":2048,"messages":)" + kSystemAndHi +
                     R"(,"model":"llama","n_predict":2048,"temperature":0.0})"},
        BodyCase{"LocalChatCompletionsWithoutModel", kLocal, "hi", u"",
                 R"({"messages":)" + kSystemAndHi + R"(,"temperature":0.0})"},
        BodyCase{"LocalChatCompletionsWithModel", kLocal, "hi", u"qwen2.5:7b",
                 R"({"messages":)" + kSystemAndHi + R"(,"model":"qwen2.5:7b","temperature":0.0})"},
        BodyCase{"ModelSettingReplacesServiceModel", kDeepSeek, "hi", u"deepseek-reasoner",
                 R"({"messages":)" + kSystemAndHi + R"(,"model":"deepseek-reasoner","temperature":0.0})"},
        BodyCase{"AddressInOtherLetterCaseIsGeneric", u"https://API.openai.com/v1/responses", "hi", u"",
                 R"({"max_tokens":2048,"messages":)" + kSystemAndHi + R"(,"n_predict":2048,"temperature":0.0})"},
        BodyCase{"NonAsciiUnescapedQuotesAndControlsEscaped", kGemini, "h\xC3\xA9 \xF0\x9F\x98\x80 \"x\"\n\x02",
                 u"",
                 R"({"contents":[{"parts":[{"text":")" + P +
                     "\"},{\"text\":\"h\xC3\xA9 \xF0\x9F\x98\x80 \\\"x\\\"\\n\\u0002\"}],\"role\":\"user\"}]}"},
        BodyCase{"BytesThatAreNotUtf8BecomeReplacementCharacters", kGemini, "a\xFF" "b", u"",
                 R"({"contents":[{"parts":[{"text":")" + P +
                     "\"},{\"text\":\"a\xEF\xBF\xBD" "b\"}],\"role\":\"user\"}]}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A conversation of three turns: two earlier exchanges, then the new message, each service in
// its own form. Without earlier exchanges the bodies are the single-message ones above.
const std::vector<PastExchange> kEarlier{{"hi", "Hello bob"}, {"2+2?", "4"}};
// Has the closing bracket of the list but not the opening one, so it is not JSON by itself; the
// system message put before it below supplies the "[".
const std::string kThreeTurns = R"({"content":"hi","role":"user"},{"content":"Hello bob","role":"assistant"},)"
                                R"({"content":"2+2?","role":"user"},{"content":"4","role":"assistant"},)"
                                R"({"content":"thanks","role":"user"}])";
const std::string kSystemAndThreeTurns = R"([{"content":")" + P + R"(","role":"system"},)" + kThreeTurns;

TEST(RequestBody, CarriesTheConversationInEachServicesForm)
{
    // Two exchanges and the new message make five entries, and the system message a sixth where
    // the service takes one. Anthropic and Gemini get five: their prompt goes into the first user
    // entry, before "hi", and is not repeated before "thanks". Gemini also calls the answering
    // side "model" where the others say "assistant".
    const struct {
        const char* name;
        std::u16string address;
        std::string body;
    } cases[] = {
        {"OpenAiInputList", kOpenAi, R"({"input":)" + kSystemAndThreeTurns + R"(,"model":"gpt-5"})"},
        {"DeepSeekMessages", kDeepSeek,
         R"({"messages":)" + kSystemAndThreeTurns + R"(,"model":"deepseek-chat","temperature":0.0})"},
        {"AnthropicAlternatesWithThePromptInTheFirst", kAnthropic,
         R"({"max_tokens":1024,"messages":[{"content":")" + P +
             R"(hi","role":"user"},{"content":"Hello bob","role":"assistant"},)"
             R"({"content":"2+2?","role":"user"},{"content":"4","role":"assistant"},)"
             R"({"content":"thanks","role":"user"}],"model":"claude-3-5-haiku-latest"})"},
        {"GeminiUserAndModelContents", kGemini,
         R"({"contents":[{"parts":[{"text":")" + P + R"("},{"text":"hi"}],"role":"user"},)"
             R"({"parts":[{"text":"Hello bob"}],"role":"model"},{"parts":[{"text":"2+2?"}],"role":"user"},)"
             R"({"parts":[{"text":"4"}],"role":"model"},{"parts":[{"text":"thanks"}],"role":"user"}]})"},
        {"GenericMessages", kOwnServer,
         R"({"max_tokens":2048,"messages":)" + kSystemAndThreeTurns + R"(,"n_predict":2048,"temperature":0.0})"},
        {"LocalMessages", kLocal, R"({"messages":)" + kSystemAndThreeTurns + R"(,"temperature":0.0})"},
    };
    for (const auto& c : cases) {
        const Service service = ServiceOfRow(c.address);
        EXPECT_EQ(RequestBody(service, kEarlier, "thanks", u""), c.body) << c.name;
        // Ties the two overloads together: with no earlier exchanges the longer one must give
        // exactly the single-message body, so a change to one alone shows up here.
        EXPECT_EQ(RequestBody(service, {}, "thanks", u""), RequestBody(service, "thanks", u"")) << c.name;
    }
}

// Asking for a stream adds "stream":true in its place among the members and changes nothing
// else; Gemini's body stays as it is (its path asks instead).
TEST(RequestBody, AStreamIsAskedForInTheBodyExceptByGemini)
{
    // Sorted order decides where the new member lands: after `model` and before `temperature`,
    // hence last for OpenAI and Anthropic, whose bodies have no temperature.
    const struct {
        const char* name;
        std::u16string address;
        std::string body;
    } cases[] = {
        {"OpenAiInputList", kOpenAi, R"({"input":)" + kSystemAndHi + R"(,"model":"gpt-5","stream":true})"},
        {"DeepSeek", kDeepSeek,
         R"({"messages":)" + kSystemAndHi + R"(,"model":"deepseek-chat","stream":true,"temperature":0.0})"},
        {"Anthropic", kAnthropic,
         R"({"max_tokens":1024,"messages":[{"content":")" + P +
             R"(hi","role":"user"}],"model":"claude-3-5-haiku-latest","stream":true})"},
        {"GeminiUnchanged", kGemini, R"({"contents":[{"parts":[{"text":")" + P + R"("},{"text":"hi"}],"role":"user"}]})"},
        {"Generic", kOwnServer,
         R"({"max_tokens":2048,"messages":)" + kSystemAndHi + R"(,"n_predict":2048,"stream":true,"temperature":0.0})"},
        {"Local", kLocal, R"({"messages":)" + kSystemAndHi + R"(,"stream":true,"temperature":0.0})"},
    };
    for (const auto& c : cases) {
        const Service service = ServiceOfRow(c.address);
        EXPECT_EQ(RequestBody(service, {}, "hi", u"", true), c.body) << c.name;
        // Passing false must leave no trace, not even a "stream":false member.
        EXPECT_EQ(RequestBody(service, {}, "hi", u"", false), RequestBody(service, "hi", u"")) << c.name;
    }
}

struct HeaderCase {
    const char* name;
    std::u16string address;
    std::u16string key;
    std::vector<std::u16string> headers;
};

void PrintTo(const HeaderCase& row, std::ostream* out) { *out << row.name; }

class RequestHeadersTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(RequestHeadersTest, AreSentInOrder)
{
    const auto& row = GetParam();
    // RequestHeaders is given the length of the body, not the body. 42 is an arbitrary length that
    // has to come back in the Content-Length line of kCommon.
    EXPECT_EQ(RequestHeaders(ServiceOfRow(row.address), 42, row.key), row.headers);
}

const std::vector<std::u16string> kCommon{u"Content-Type: application/json", u"Content-Length: 42",
                                          u"Connection: close"};

// Works on a copy, so kCommon stays the same for the other rows. The added lines go to the end,
// and since vectors compare element by element, their order is part of what is tested.
std::vector<std::u16string> CommonAnd(std::initializer_list<std::u16string> more)
{
    auto headers = kCommon;
    headers.insert(headers.end(), more);
    return headers;
}

TEST(RequestHeaders, AStreamedRequestTakesAnEventStream)
{
    // The Accept line stands between the common lines and the authentication, with a key or
    // without.
    EXPECT_EQ(RequestHeaders(Service::Local, 42, u"", true), CommonAnd({u"Accept: text/event-stream"}));
    EXPECT_EQ(RequestHeaders(Service::Anthropic, 42, u"k1", true),
              CommonAnd({u"Accept: text/event-stream", u"x-api-key: k1", u"anthropic-version: 2023-06-01"}));
}

// An empty key removes the whole authentication part, not just its value: no "Bearer" with nothing
// behind it, and for Anthropic no version line either, as the two are sent together. Local is no
// exception to the Bearer form once a key is set.
INSTANTIATE_TEST_SUITE_P(
    Services, RequestHeadersTest,
    testing::Values(HeaderCase{"OpenAiBearer", kOpenAi, u"k1", CommonAnd({u"Authorization: Bearer k1"})},
                    HeaderCase{"DeepSeekBearer", kDeepSeek, u"k1", CommonAnd({u"Authorization: Bearer k1"})},
                    HeaderCase{"AnthropicKeyAndVersion", kAnthropic, u"k1",
                               CommonAnd({u"x-api-key: k1", u"anthropic-version: 2023-06-01"})},
                    HeaderCase{"GeminiKey", kGemini, u"k1", CommonAnd({u"x-goog-api-key: k1"})},
                    HeaderCase{"GenericBearer", kOwnServer, u"k1", CommonAnd({u"Authorization: Bearer k1"})},
                    HeaderCase{"GenericWithoutKeyHasNoAuthentication", kOwnServer, u"", kCommon},
                    HeaderCase{"AnthropicWithoutKeyHasNoVersion", kAnthropic, u"", kCommon},
                    HeaderCase{"LocalWithoutKey", kLocal, u"", kCommon},
                    HeaderCase{"LocalWithAKeyBearer", kLocal, u"k1", CommonAnd({u"Authorization: Bearer k1"})}),
    [](const auto& info) { return std::string(info.param.name); });

// `path` is the expected result; the path that goes in is the same for all rows and stands in the
// loops below.
struct PathCase {
    const char* name;
    Service service;
    std::u16string model;
    std::u16string path;
};

TEST(RequestPath, GeminiNamesTheChosenModelOthersKeepTheAddressPath)
{
    // Only the part between "models/" and ":generateContent" is replaced, and an empty model keeps
    // the one in the address. The name is escaped as a single segment: "a/b?c d" becomes
    // "a%2Fb%3Fc%20d". Left as it is, its slash would add a path level and its question mark would
    // start a query, cutting off the method.
    const PathCase cases[] = {
        {"GeminiWithoutModel", Service::Gemini, u"",
         u"/v1beta/models/gemini-2.5-flash:generateContent"},
        {"GeminiWithModel", Service::Gemini, u"gemini-2.5-pro", u"/v1beta/models/gemini-2.5-pro:generateContent"},
        {"GeminiModelIsOneEscapedSegment", Service::Gemini, u"a/b?c d", u"/v1beta/models/a%2Fb%3Fc%20d:generateContent"},
        {"OthersIgnoreTheModel", Service::DeepSeek, u"m", u"/v1beta/models/gemini-2.5-flash:generateContent"},
    };
    for (const auto& c : cases) {
        // Every row gets the Gemini path, also the one for DeepSeek, so that a replacement made
        // for the wrong service would be seen.
        EXPECT_EQ(RequestPath(c.service, u"/v1beta/models/gemini-2.5-flash:generateContent", c.model), c.path)
            << c.name;
    }
}

TEST(RequestPath, GeminiStreamsFromItsStreamingMethodOthersFromTheSamePath)
{
    // For Gemini the method name changes and "?alt=sse" is added, which asks for the stream as
    // server-sent events; the model is replaced as without streaming. The Local row stays
    // unchanged because that service is asked in the body.
    const PathCase cases[] = {
        {"GeminiWithoutModel", Service::Gemini, u"", u"/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse"},
        {"GeminiWithModel", Service::Gemini, u"gemini-2.5-pro",
         u"/v1beta/models/gemini-2.5-pro:streamGenerateContent?alt=sse"},
        {"Local", Service::Local, u"m", u"/v1beta/models/gemini-2.5-flash:generateContent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestPath(c.service, u"/v1beta/models/gemini-2.5-flash:generateContent", c.model, true), c.path)
            << c.name;
    }
}

TEST(Services, SelectorFillsTheBuiltInAddressesAndServiceOfKnowsThemExactly)
{
    // Entry 0 exists and yields a string, while 6 and -1 lie outside the list and yield no value,
    // so a caller can tell an entry from a wrong index.
    EXPECT_EQ(SelectorAddress(0), u"");
    EXPECT_EQ(SelectorAddress(kLocalServiceIndex), u"http://127.0.0.1:8080/v1/chat/completions");
    EXPECT_EQ(SelectorAddress(6), std::nullopt);
    EXPECT_EQ(SelectorAddress(-1), std::nullopt);
    EXPECT_EQ(ServiceOf(kOpenAi), Service::OpenAiResponses);
    EXPECT_EQ(ServiceOf(kDeepSeek), Service::DeepSeek);
    EXPECT_EQ(ServiceOf(kAnthropic), Service::Anthropic);
    EXPECT_EQ(ServiceOf(kGemini), Service::Gemini);
    // Recognition compares the text exactly. One added slash or a scheme in capitals makes the
    // address Generic, even though SplitServiceAddress would connect to the same host; the request
    // then takes the generic body and a Bearer key.
    EXPECT_EQ(ServiceOf(kAnthropic + u"/"), Service::Generic);
    EXPECT_EQ(ServiceOf(u"HTTPS://api.anthropic.com/v1/messages"), Service::Generic);
    // The local service is the user's choice, whatever the address.
    EXPECT_EQ(ServiceOf(kOwnServer, true), Service::Local);
    EXPECT_EQ(ServiceOf(kDeepSeek, true), Service::Local);
}

}  // namespace
}  // namespace parlix::ai
