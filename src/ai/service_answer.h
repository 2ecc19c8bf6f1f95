// Reading a service's reply: the answer text, or the error message of an error reply.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ai/services.h"

namespace parlix::ai {

// Replies larger than this are not read to their end and give no answer.
inline constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;

// The answer (UTF-8) at the service's place in a JSON reply:
//   OpenAI responses  choices[0].text, else the text of the first "output_text" item in the
//                     content lists of the output items
//   DeepSeek, generic choices[0].message.content
//   Anthropic         content[0].text
//   Gemini            candidates[0].content.parts[0].text
// Nothing when the reply is not JSON or the element is missing or not a string.
std::optional<std::string> AnswerOf(Service service, std::string_view reply);

// Why a reply that was read to its end gives no answer.
enum class ReplyFault {
    None,      // it holds an answer
    NotUtf8,   // it is not well-formed UTF-8, which JSON text must be
    CutOff,    // JSON that stops before its last value is complete
    NotJson,   // anything else that is not JSON: an HTML page, an empty body
    NoAnswer,  // JSON without a string at the service's place ({"choices":null})
};
ReplyFault FaultOf(Service service, std::string_view reply);

// The message of a JSON error reply: error.message, or error itself when it is a string
// ({"error":{"message":"Invalid key"}} -> "Invalid key"). Nothing for any other reply.
std::optional<std::string> ErrorMessageOf(std::string_view reply);

}  // namespace parlix::ai
