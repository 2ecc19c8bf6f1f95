// Building the request bodies and headers of each service.
#include "ai/service_request.h"

#include <nlohmann/json.hpp>

#include "engine/protocol/utf_text.h"

namespace parlix::ai {

namespace {

using nlohmann::json;

// nlohmann's default object keeps its members sorted by name, which is the order the services'
// bodies are written in.
json Message(std::string_view role, std::string_view content)
{
    // nlohmann reads a brace list of pairs that each start with a string as an object, so this
    // gives two members and not nested arrays.
    return json{{"role", role}, {"content", content}};
}

// The earlier exchanges and the message as user and assistant messages after the system one.
json MessageList(const std::vector<PastExchange>& earlier, std::string_view message)
{
    // One earlier exchange makes the list 1 + 2 + 1 = 4 messages long.
    json list = json::array({Message("system", kSystemPrompt)});
    for (const auto& exchange : earlier) {
        list.push_back(Message("user", exchange.asked));
        list.push_back(Message("assistant", exchange.answered));
    }
    list.push_back(Message("user", message));
    return list;
}

// Anthropic takes no system message in the list: the prompt leads the first user message, and
// user and assistant alternate.
json AlternatingMessages(const std::vector<PastExchange>& earlier, std::string_view message)
{
    json list = json::array();
    std::string prompt(kSystemPrompt);
    for (const auto& exchange : earlier) {
        list.push_back(Message("user", prompt + exchange.asked));
        list.push_back(Message("assistant", exchange.answered));
        // Empty from the second user message on. One exchange (a, b) and the message c give user
        // prompt + a, assistant b, user c; with no exchanges the loop is skipped and the prompt
        // leads c.
        prompt.clear();
    }
    list.push_back(Message("user", prompt + std::string(message)));
    return list;
}

json Content(std::string_view role, std::initializer_list<std::string_view> texts)
{
    json parts = json::array();
    for (const auto text : texts) parts.push_back(json{{"text", text}});
    return json{{"parts", std::move(parts)}, {"role", role}};
}

// Gemini's contents: "user" and "model" turns; the prompt is the first part of the first one.
json Contents(const std::vector<PastExchange>& earlier, std::string_view message)
{
    json contents = json::array();
    for (const auto& exchange : earlier) {
        // contents.empty() is evaluated before the push, so it holds just for the first exchange;
        // the same test after the loop puts the prompt ahead of the message when there were no
        // exchanges.
        contents.push_back(contents.empty() ? Content("user", {kSystemPrompt, exchange.asked})
                                            : Content("user", {exchange.asked}));
        contents.push_back(Content("model", {exchange.answered}));
    }
    contents.push_back(contents.empty() ? Content("user", {kSystemPrompt, message}) : Content("user", {message}));
    return contents;
}

// RequestBody has already filled in the default model, so model can be empty just for Gemini, the
// generic and the local service. Gemini's body leaves it out, as RequestPath puts it in the path.
json BodyOf(Service service, const std::vector<PastExchange>& earlier, std::string_view message, const std::string& model)
{
    switch (service) {
    case Service::OpenAiResponses:
        return json{{"input", MessageList(earlier, message)}, {"model", model}};
    case Service::DeepSeek:
        return json{{"messages", MessageList(earlier, message)}, {"model", model}, {"temperature", 0.0}};
    case Service::Anthropic:
        // Anthropic's API requires max_tokens, so the member cannot simply be dropped to lift the
        // limit.
        return json{{"max_tokens", 1024}, {"messages", AlternatingMessages(earlier, message)}, {"model", model}};
    case Service::Gemini:
        return json{{"contents", Contents(earlier, message)}};
    case Service::Local: {
        // The chat-completions body; a local server runs the model it loaded unless told one.
        json body{{"messages", MessageList(earlier, message)}, {"temperature", 0.0}};
        // Without a name the member is left out altogether rather than sent as an empty string.
        if (!model.empty()) body["model"] = model;
        return body;
    }
    case Service::Generic:
        break;
    }
    json body{{"max_tokens", 2048},
              {"messages", MessageList(earlier, message)},
              {"n_predict", 2048},
              {"temperature", 0.0}};
    if (!model.empty()) body["model"] = model;
    return body;
}

// A model name becomes one segment of a path: every byte but the unreserved ones is escaped.
std::u16string PathSegment(std::u16string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string segment;
    // Works on UTF-8 bytes, so one character can give several escapes: é is C3 A9 and becomes
    // %C3%A9. The bytes are unsigned because a negative char would index outside kHex.
    for (const unsigned char byte : engine::ToUtf8(text)) {
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            segment += static_cast<char16_t>(byte);
        } else {
            // The high four bits pick the first digit, the low four the second: "/" is 0x2F, so 2
            // and 15 give %2F, and a slash in a model name cannot start a new segment.
            segment += {u'%', static_cast<char16_t>(kHex[byte >> 4]), static_cast<char16_t>(kHex[byte & 15])};
        }
    }
    return segment;
}

}  // namespace

std::string_view DefaultModel(Service service)
{
    switch (service) {
    case Service::OpenAiResponses:
        return "gpt-5";
    case Service::DeepSeek:
        return "deepseek-chat";
    case Service::Anthropic:
        return "claude-3-5-haiku-latest";
    case Service::Gemini:
    case Service::Generic:
    case Service::Local:
        break;
    }
    return {};
}

std::string RequestBody(Service service, std::string_view message, std::u16string_view model)
{
    return RequestBody(service, {}, message, model);
}

std::string RequestBody(Service service, const std::vector<PastExchange>& earlier, std::string_view message,
                        std::u16string_view model, bool stream)
{
    const std::string chosen = model.empty() ? std::string(DefaultModel(service)) : engine::ToUtf8(model);
    json body = BodyOf(service, earlier, message, chosen);
    // The object sorts its members, so one added after BodyOf still lands in name order.
    if (stream && service != Service::Gemini) body["stream"] = true;
    // The -1 writes no line breaks or indentation, and false leaves non-ASCII text as it is. With
    // the default strict handler dump would throw on text that is not UTF-8; replace lets the
    // request go out.
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::u16string RequestPath(Service service, std::u16string_view addressPath, std::u16string_view model, bool stream)
{
    if (service != Service::Gemini) return std::u16string(addressPath);
    // A model setting replaces the address's whole path, not just the model in it.
    std::u16string path = model.empty() ? std::u16string(addressPath)
                                        : u"/v1beta/models/" + PathSegment(model) + u":generateContent";
    constexpr std::u16string_view kWhole = u":generateContent";
    // Only a path that ends in the whole-answer method is switched; another path is posted to
    // unchanged even when stream is set.
    if (stream && path.ends_with(kWhole)) {
        path.resize(path.size() - kWhole.size());
        path += u":streamGenerateContent?alt=sse";
    }
    return path;
}

std::vector<std::u16string> RequestHeaders(Service service, std::size_t bodyBytes, std::u16string_view key, bool stream)
{
    // bodyBytes has to be the byte count of the very string that is posted; Ask passes the size of
    // the finished body.
    std::vector<std::u16string> headers{u"Content-Type: application/json",
                                        u"Content-Length: " + engine::ToUtf16(std::to_string(bodyBytes)),
                                        u"Connection: close"};
    if (stream) headers.push_back(u"Accept: text/event-stream");
    // Returning before the switch leaves out anthropic-version as well as the key headers.
    if (key.empty()) return headers;
    switch (service) {
    case Service::Anthropic:
        headers.push_back(u"x-api-key: " + std::u16string(key));
        headers.push_back(u"anthropic-version: 2023-06-01");
        break;
    case Service::Gemini:
        headers.push_back(u"x-goog-api-key: " + std::u16string(key));
        break;
    case Service::OpenAiResponses:
    case Service::DeepSeek:
    case Service::Generic:
    case Service::Local:
        headers.push_back(u"Authorization: Bearer " + std::u16string(key));
        break;
    }
    return headers;
}

}  // namespace parlix::ai
