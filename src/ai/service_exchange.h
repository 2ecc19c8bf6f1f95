// One request to a service and its reply, over the HTTP client, with a size bound and an abort.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "ai/service_address.h"

namespace parlix::ai {

// Where a streamed reply (Content-Type text/event-stream) goes as it arrives, instead of into
// memory as a whole.
class ReplyStream {
public:
    virtual ~ReplyStream() = default;
    // The next bytes of the body; false when it needs no more (it has its answer, or gave up):
    // the transfer then ends at once.
    virtual bool Take(std::string_view bytes) = 0;
};

struct ServiceReply {
    enum class Outcome {
        Read,         // the whole reply is in body
        Unreachable,  // no connection, TLS refused, or the request could not be sent
        TooLarge,     // the reply grew beyond kMaxReplyBytes; body holds no answer
        CutOff,       // the connection broke off after the reply's headers
        TimedOut,     // the whole exchange took longer than its time limit
        Aborted,      // abort was set during the transfer
    };
    Outcome outcome = Outcome::Unreachable;
    int status = 0;  // the HTTP status once the reply's headers are in
    std::string body;  // empty when streamed
    // The body was an event stream and went to the stream given: Read then means that it ended
    // or that the stream needed no more.
    bool streamed = false;
};

// Posts body to path on the address's host and port and reads the reply, all within timeLimit.
// Blocking; abort, when set from another thread, ends the transfer within a quarter of a second.
// With a stream, a reply that is an event stream goes to it as it arrives; any other reply (an
// error reply in JSON, a server that does not stream) is read whole into body as without one.
// Either way no more than kMaxReplyBytes are read.
ServiceReply Exchange(const ServiceAddress& address, const std::u16string& path,
                      const std::vector<std::u16string>& headers, const std::string& body,
                      std::chrono::milliseconds timeLimit, const std::atomic<bool>& abort,
                      ReplyStream* stream = nullptr);

}  // namespace parlix::ai
