// The request the chatbot posts to a service: its path, headers and JSON body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ai/conversation.h"
#include "ai/services.h"

namespace parlix::ai {

// Sent ahead of every message: tells the model which IRC formatting codes it may use.
inline constexpr std::string_view kSystemPrompt =
    "You are a IRC ChatBot. You can use char 0x2 bold, 0x3+ IRC color, 0x1F underline, 0x16 italics.";

// The model each service is asked for when the model setting is empty; the generic server is
// sent none, and Gemini names its model in the path.
std::string_view DefaultModel(Service service);

// The compact JSON body for a message (UTF-8) with the members of every object in byte order of
// their names, non-ASCII text unescaped. A non-empty model replaces the service's own (and is
// sent to the generic server; Gemini takes it in the path instead). Bytes of the message that
// are not UTF-8 become U+FFFD.
std::string RequestBody(Service service, std::string_view message, std::u16string_view model);
// The same with the earlier exchanges of the conversation (oldest first) ahead of the message,
// each in the service's own form: user and assistant messages after the system one (Anthropic:
// the prompt leads the first user message; Gemini: "user" and "model" contents, the prompt the
// first part of the first). Without earlier exchanges the body is the single-message one.
// stream asks for the answer as an event stream: "stream":true in the body (Gemini asks by its
// path instead); without it the body is as it always was.
std::string RequestBody(Service service, const std::vector<PastExchange>& earlier, std::string_view message,
                        std::u16string_view model, bool stream = false);

// The path to post to: the address's own, except Gemini with a model setting, whose path names
// that model instead of the endpoint's. Gemini streams from its own method:
//   "/v1beta/models/m:generateContent" -> "/v1beta/models/m:streamGenerateContent?alt=sse"
std::u16string RequestPath(Service service, std::u16string_view addressPath, std::u16string_view model,
                           bool stream = false);

// The header lines in the order they are sent; the authentication headers only with a key.
// A streamed request also says that it takes an event stream.
std::vector<std::u16string> RequestHeaders(Service service, std::size_t bodyBytes, std::u16string_view key,
                                           bool stream = false);

}  // namespace parlix::ai
