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
    return json{{"role", role}, {"content", content}};
}

json SystemAndUser(std::string_view message)
{
    return json::array({Message("system", kSystemPrompt), Message("user", message)});
}

json BodyOf(Service service, std::string_view message, const std::string& model)
{
    switch (service) {
    case Service::OpenAiResponses:
        return json{{"input", SystemAndUser(message)}, {"model", model}};
    case Service::DeepSeek:
        return json{{"messages", SystemAndUser(message)}, {"model", model}, {"temperature", 0.0}};
    case Service::Anthropic:
        return json{{"max_tokens", 1024},
                    {"messages", json::array({Message("user", std::string(kSystemPrompt) + std::string(message))})},
                    {"model", model}};
    case Service::Gemini:
        return json{{"contents", json::array({json{{"role", "user"},
                                                   {"parts", json::array({json{{"text", kSystemPrompt}},
                                                                          json{{"text", message}}})}}})}};
    case Service::Generic:
        break;
    }
    json body{{"max_tokens", 2048}, {"messages", SystemAndUser(message)}, {"n_predict", 2048}, {"temperature", 0.0}};
    if (!model.empty()) body["model"] = model;
    return body;
}

// A model name becomes one segment of a path: every byte but the unreserved ones is escaped.
std::u16string PathSegment(std::u16string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string segment;
    for (const unsigned char byte : engine::ToUtf8(text)) {
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            segment += static_cast<char16_t>(byte);
        } else {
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
        break;
    }
    return {};
}

std::string RequestBody(Service service, std::string_view message, std::u16string_view model)
{
    const std::string chosen = model.empty() ? std::string(DefaultModel(service)) : engine::ToUtf8(model);
    return BodyOf(service, message, chosen).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::u16string RequestPath(Service service, std::u16string_view addressPath, std::u16string_view model)
{
    if (service != Service::Gemini || model.empty()) return std::u16string(addressPath);
    return u"/v1beta/models/" + PathSegment(model) + u":generateContent";
}

std::vector<std::u16string> RequestHeaders(Service service, std::size_t bodyBytes, std::u16string_view key)
{
    std::vector<std::u16string> headers{u"Content-Type: application/json",
                                        u"Content-Length: " + engine::ToUtf16(std::to_string(bodyBytes)),
                                        u"Connection: close"};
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
        headers.push_back(u"Authorization: Bearer " + std::u16string(key));
        break;
    }
    return headers;
}

}  // namespace parlix::ai
