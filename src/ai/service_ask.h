// One question to the chatbot's service, and its answer or the line that says why there is none.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/chatbot_settings.h"
#include "ai/conversation.h"
#include "ai/service_address.h"

namespace parlix::ai {

struct Asked {
    // The answer as it may be sent: controls removed, cut to the line budget (UTF-8).
    std::optional<std::string> answer;
    // Without an answer: the line for the window (uncoloured), naming the host and never
    // the key; empty when the request was aborted.
    std::u16string failure;
};

// Posts the message with the earlier exchanges to the service and reads the answer. Blocks for
// up to the settings' time limit; stopped aborts it at once. Any thread.
//
// With settings.stream the answer is asked for as an event stream, and grown gets it as it would
// be sent so far, on this thread, each time it grew; the answer is still only given once the
// stream is complete (or past the line budget). A stream that breaks off, carries an event that
// is not JSON or one beyond EventStreamReader::kMaxEventBytes, or an error, gives no answer.
Asked Ask(const ChatbotSettings& settings, const ServiceAddress& address, const std::vector<PastExchange>& earlier,
          std::string_view message, const std::atomic<bool>& stopped,
          const std::function<void(const std::string&)>& grown = {});

}  // namespace parlix::ai
