// A streamed answer as it grows: the service's events read into the answer so far, within bounds.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ai/event_stream.h"
#include "ai/service_exchange.h"
#include "ai/services.h"
#include "ai/stream_events.h"

namespace parlix::ai {

// Takes the bytes of a text/event-stream reply and reads the answer out of the service's events.
// It needs no more bytes (Take gives false) once the answer is complete, once it is sure to pass
// the line budget (what comes after would be cut anyway, so a model that writes on and on costs
// no more), or once the stream is at fault; what it has read stays bounded by the budget and
// EventStreamReader::kMaxEventBytes.
class StreamedAnswer : public ReplyStream {
public:
    enum class State {
        Reading,     // more may come
        Complete,    // the service said the answer ended (or the body ended after it said why)
        OverBudget,  // it passes answerLines: the answer is complete as far as it will be sent
        Incomplete,  // the body ended before the service said the answer was complete
        TooLong,     // an event or a line passed EventStreamReader::kMaxEventBytes
        Malformed,   // an event that should be JSON is not
        Failed,      // the service sent an error: Error() holds its message
    };

    // grown is called with the answer as it would be sent now (SendableAnswer, cut to
    // answerLines) each time it grew; any thread the caller reads on.
    StreamedAnswer(Service service, int answerLines, std::function<void(const std::string&)> grown = {});

    bool Take(std::string_view bytes) override;
    // The body ended without a fault of the transfer: decides what a stream still Reading is.
    void Ended();

    State Result() const { return m_state; }
    // The answer's text as the service sent it (not cut), and the service's error message.
    const std::string& Text() const { return m_text; }
    const std::string& Error() const { return m_error; }

private:
    bool OnEvent(const ServerEvent& event);

    const Service m_service;
    const int m_answerLines;
    std::function<void(const std::string&)> m_grown;
    EventStreamReader m_reader;
    StreamEvents m_events;
    State m_state = State::Reading;
    bool m_finishing = false;
    std::string m_text;
    std::string m_error;
};

}  // namespace parlix::ai
