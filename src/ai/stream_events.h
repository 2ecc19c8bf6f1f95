// What the events of each service's streamed answer say: a piece of the answer, its end, or an error.
#pragma once

#include <string>

#include "ai/event_stream.h"
#include "ai/services.h"

namespace parlix::ai {

// One event read.
struct StreamStep {
    std::string text;        // the next piece of the answer (UTF-8); may be empty
    bool end = false;        // the service said the answer is complete
    bool finishing = false;  // the service said why the answer stops (its end may follow)
    bool malformed = false;  // data that should be JSON and is not
    bool failed = false;     // an error event: error holds the service's message
    std::string error;
};

// Reads the events of one service's stream in order:
//   chat completions  data {"choices":[{"delta":{"content":"Hel"}}]} ... then data [DONE]
//   OpenAI responses  response.output_text.delta {"delta":"Hel"} ... response.completed
//                     (the first output text only, as the whole reply is read)
//   Anthropic         content_block_delta {"index":0,"delta":{"type":"text_delta","text":"Hel"}}
//                     ... message_stop
//   Gemini            each event a whole reply of its own: candidates[0].content.parts[0].text
//                     (no end event: the body's end is the stream's)
// Any of them: {"error":{"message":"..."}} (or an "error" event) is a failure.
class StreamEvents {
public:
    explicit StreamEvents(Service service) : m_service(service) {}
    StreamStep Read(const ServerEvent& event);

private:
    Service m_service;
    std::string m_outputItem;  // OpenAI responses: the item whose text is the answer
};

}  // namespace parlix::ai
