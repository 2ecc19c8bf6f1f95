// One request to a service and its reply, over the HTTP client, with a size bound and an abort.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "ai/service_address.h"

namespace parlix::ai {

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
    std::string body;
};

// Posts body to path on the address's host and port and reads the reply, all within timeLimit.
// Blocking; abort, when set from another thread, ends the transfer within a quarter of a second.
ServiceReply Exchange(const ServiceAddress& address, const std::u16string& path,
                      const std::vector<std::u16string>& headers, const std::string& body,
                      std::chrono::milliseconds timeLimit, const std::atomic<bool>& abort);

}  // namespace parlix::ai
