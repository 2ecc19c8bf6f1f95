// Reading the events of the services' streams.
#include "ai/stream_events.h"

#include <nlohmann/json.hpp>

namespace parlix::ai {

namespace {

using nlohmann::json;

// Turns one event of a service's stream into a StreamStep. StreamEvents::Read deals with what the
// services share, such as bad JSON and errors, and then hands the parsed data to the reader for
// its service. Those readers look into the JSON through Member, TextAt and FirstOf, which give
// null or an empty string when a value is missing or of the wrong type, so an unexpected shape
// yields a step without text instead of an exception.
const json* Member(const json& object, const char* name)
{
    if (!object.is_object()) return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// object.name.name... as a string, else empty.
template <typename... Names>
std::string TextAt(const json& object, const char* name, Names... more)
{
    // Each call goes one name deeper and the last one reads the string: in
    // {"delta":{"stop_reason":"x"}} the names delta and stop_reason give x.
    const json* at = Member(object, name);
    if constexpr (sizeof...(more) > 0) {
        return at ? TextAt(*at, more...) : std::string();
    } else {
        return at && at->is_string() ? at->get<std::string>() : std::string();
    }
}

const json* FirstOf(const json& object, const char* name)
{
    const json* list = Member(object, name);
    return list && list->is_array() && !list->empty() ? &list->front() : nullptr;
}

// {"error":{"message":"x"}} or {"error":"x"}; an error without words still is one.
bool ReadError(const json& data, StreamStep& step)
{
    const json* error = Member(data, "error");
    if (!error || error->is_null()) return false;
    step.failed = true;
    step.error = error->is_string() ? error->get<std::string>() : TextAt(*error, "message");
    return true;
}

void ReadChatCompletion(const json& data, StreamStep& step)
{
    const json* choice = FirstOf(data, "choices");
    if (!choice) return;
    if (const json* delta = Member(*choice, "delta")) step.text = TextAt(*delta, "content");
    const json* reason = Member(*choice, "finish_reason");
    // A null reason, as in {"finish_reason":null}, is not a string and so does not count as
    // finishing.
    step.finishing = reason && reason->is_string();
}

void ReadAnthropic(const std::string& type, const json& data, StreamStep& step)
{
    if (type == "message_stop") {
        step.end = true;
    } else if (type == "content_block_delta") {
        // The answer is the first content block, as in the whole reply.
        const json* index = Member(data, "index");
        // A missing index counts as the first block; with index 1 the text is dropped.
        const bool first = !index || (index->is_number_integer() && index->get<long long>() == 0);
        const json* delta = Member(data, "delta");
        if (first && delta && TextAt(*delta, "type") == "text_delta") step.text = TextAt(*delta, "text");
    } else if (type == "message_delta") {
        step.finishing = !TextAt(data, "delta", "stop_reason").empty();
    }
}

void ReadGemini(const json& data, StreamStep& step)
{
    const json* candidate = FirstOf(data, "candidates");
    if (!candidate) return;
    if (const json* content = Member(*candidate, "content")) {
        if (const json* part = FirstOf(*content, "parts")) step.text = TextAt(*part, "text");
    }
    step.finishing = !TextAt(*candidate, "finishReason").empty();
}

void ReadResponses(const std::string& type, const json& data, std::string& outputItem, StreamStep& step)
{
    if (type == "response.completed" || type == "response.incomplete") {
        step.end = true;
    } else if (type == "response.output_text.delta") {
        // Only the first output text is the answer, as in the whole reply.
        const std::string item = TextAt(data, "item_id");
        // The first id seen is kept in m_outputItem across calls: after item a, a delta for item b
        // adds no text.
        if (outputItem.empty()) outputItem = item;
        if (item == outputItem) step.text = TextAt(data, "delta");
    }
}

}  // namespace

StreamStep StreamEvents::Read(const ServerEvent& event)
{
    StreamStep step;
    const bool chatCompletions =
        m_service == Service::DeepSeek || m_service == Service::Generic || m_service == Service::Local;
    // Tested before parsing, since [DONE] is not valid JSON and would be reported as malformed.
    if (chatCompletions && event.data == "[DONE]") {
        step.end = true;
        return step;
    }
    const json data = json::parse(event.data, nullptr, /*allow_exceptions*/ false);
    // With exceptions off, a parse failure comes back as a discarded value, so it must be caught
    // here before any lookup.
    if (data.is_discarded()) {
        step.malformed = true;
        return step;
    }
    // The type names the event in the data itself, and in the event's own field for some.
    std::string type = TextAt(data, "type");
    if (type.empty()) type = event.type;
    // Errors are looked for before the service's own reader runs, so a failed step carries no
    // text.
    if (ReadError(data, step)) return step;
    if (type == "error" || type == "response.failed") {
        step.failed = true;
        step.error = TextAt(data, "message");
        // The message may sit deeper, as in {"response":{"error":{"message":"x"}}}; failed stays
        // set even when both places are empty.
        if (step.error.empty()) step.error = TextAt(data, "response", "error", "message");
        return step;
    }
    switch (m_service) {
    case Service::OpenAiResponses:
        ReadResponses(type, data, m_outputItem, step);
        break;
    case Service::Anthropic:
        ReadAnthropic(type, data, step);
        break;
    case Service::Gemini:
        ReadGemini(data, step);
        break;
    case Service::DeepSeek:
    case Service::Generic:
    case Service::Local:
        ReadChatCompletion(data, step);
        break;
    }
    return step;
}

}  // namespace parlix::ai
