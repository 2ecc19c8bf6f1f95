// One request to a service and its reply, over the HTTP client, with a size bound and an abort.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "ai/service_address.h"

namespace parlix::ai {

struct ServiceReply {
    enum class Outcome {
        Read,         // the whole reply is in body
        Unreachable,  // no connection, TLS refused, or the request could not be sent or read
        TooLarge,     // the reply grew beyond kMaxReplyBytes; body holds no answer
        Aborted,      // abort was set during the transfer
    };
    Outcome outcome = Outcome::Unreachable;
    std::string body;
};

// Posts body to path on the address's host and port and reads the reply.
// Blocking; abort, when set from another thread, ends the transfer at its next progress report.
ServiceReply Exchange(const ServiceAddress& address, const std::u16string& path,
                      const std::vector<std::u16string>& headers, const std::string& body,
                      const std::atomic<bool>& abort);

}  // namespace parlix::ai
