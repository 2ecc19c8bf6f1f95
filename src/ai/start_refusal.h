// Settings the chatbot refuses to start with, and the line that says why.
#pragma once

#include <optional>
#include <string>

#include "ai/chatbot_settings.h"

namespace parlix::ai {

// Why the chatbot cannot start with these settings, as the server window tells it (without its
// colour), or nothing when it can. Refused, in this order: an address that carries a secret
// (user information, or a parameter named like a key: it would be shown and stored in clear,
// and the query is never sent anyway), an address that is not an http or https URL, and a key
// or model that holds a control character: a CR or LF in a header value would start a header
// of its own. Addresses in the line are masked (MaskedServiceAddress).
std::optional<std::u16string> StartRefusal(const ChatbotSettings& settings);

}  // namespace parlix::ai
