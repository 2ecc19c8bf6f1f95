// Finding the answer and the error message in the services' JSON replies.
#include "ai/service_answer.h"

#include <initializer_list>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/protocol/utf_text.h"

namespace parlix::ai {

namespace {

using nlohmann::json;

// One step of a path into a reply: a member name or an array index.
using Step = std::variant<std::string_view, std::size_t>;

// Walks from root one step at a time and gives null as soon as a member or element is missing or
// the value has the wrong kind, so callers can try a path on a reply of any shape. The pointer
// leads into root and is valid only while root lives.
const json* Follow(const json& root, std::initializer_list<Step> path)
{
    const json* at = &root;
    for (const Step& step : path) {
        if (const auto* name = std::get_if<std::string_view>(&step)) {
            if (!at->is_object()) return nullptr;
            const auto found = at->find(*name);
            if (found == at->end()) return nullptr;
            at = &*found;
        } else {
            const auto index = std::get<std::size_t>(step);
            // The bound is checked first because operator[] on a const array doesn't check it.
            if (!at->is_array() || index >= at->size()) return nullptr;
            at = &(*at)[index];
        }
    }
    return at;
}

std::optional<std::string> TextAt(const json& root, std::initializer_list<Step> path)
{
    const json* text = Follow(root, path);
    if (text == nullptr || !text->is_string()) return std::nullopt;
    // A copy, so the text outlives the parsed document that AnswerOf and ErrorMessageOf drop on
    // return.
    return text->get<std::string>();
}

// The responses endpoint lists output items (reasoning, messages); a message's content list
// holds its "output_text" parts.
std::optional<std::string> FirstOutputText(const json& reply)
{
    const json* output = Follow(reply, {"output"});
    if (output == nullptr || !output->is_array()) return std::nullopt;
    for (const json& item : *output) {
        const json* content = Follow(item, {"content"});
        // Items without a content list are passed over, not taken as the end of the search.
        if (content == nullptr || !content->is_array()) continue;
        for (const json& part : *content) {
            const json* type = Follow(part, {"type"});
            // The first "output_text" part decides: if its text is missing or not a string, later
            // parts aren't tried.
            if (type != nullptr && *type == "output_text") return TextAt(part, {"text"});
        }
    }
    return std::nullopt;
}

json Parse(std::string_view reply)
{
    // Without exceptions, bad JSON comes back as a discarded value, which callers must test with
    // is_discarded() before following a path.
    return json::parse(reply, nullptr, /*allow_exceptions*/ false);
}

// Checks a reply's syntax and notes where it failed, without building it.
class SyntaxCheck : public nlohmann::json_sax<json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override
    {
        failedAt = position;
        return false;
    }

    // The count of bytes read when the parser gave up, the failing one included: one past the
    // end when the text ran out, as in a cut-off reply ({"choices":[{"mess -> 19 of 18).
    std::size_t failedAt = 0;
};

}  // namespace

std::optional<std::string> AnswerOf(Service service, std::string_view reply)
{
    const json parsed = Parse(reply);
    if (parsed.is_discarded()) return std::nullopt;
    switch (service) {
    case Service::OpenAiResponses:
        if (auto text = TextAt(parsed, {"choices", std::size_t{0}, "text"})) return text;
        return FirstOutputText(parsed);
    case Service::Anthropic:
        return TextAt(parsed, {"content", std::size_t{0}, "text"});
    case Service::Gemini:
        return TextAt(parsed, {"candidates", std::size_t{0}, "content", "parts", std::size_t{0}, "text"});
    case Service::DeepSeek:
    case Service::Generic:
    case Service::Local:
        break;
    }
    return TextAt(parsed, {"choices", std::size_t{0}, "message", "content"});
}

ReplyFault FaultOf(Service service, std::string_view reply)
{
    if (AnswerOf(service, reply)) return ReplyFault::None;
    SyntaxCheck check;
    if (json::sax_parse(reply, &check)) return ReplyFault::NoAnswer;
    if (!engine::IsValidUtf8(reply)) return ReplyFault::NotUtf8;
    if (!reply.empty() && check.failedAt > reply.size()) return ReplyFault::CutOff;
    return ReplyFault::NotJson;
}

std::optional<std::string> ErrorMessageOf(std::string_view reply)
{
    const json parsed = Parse(reply);
    if (parsed.is_discarded()) return std::nullopt;
    // When error is an object, this finds no string and the next line looks inside it.
    if (auto text = TextAt(parsed, {"error"})) return text;
    return TextAt(parsed, {"error", "message"});
}

}  // namespace parlix::ai
