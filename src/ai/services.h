// The hosted services the chatbot knows, by their endpoint address, and the dialog's choices.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlix::ai {

enum class Service { OpenAiResponses, DeepSeek, Anthropic, Gemini, Generic };

// The service selector's entries: 0 own server (the address is cleared), 1 OpenAI responses,
// 2 DeepSeek, 3 Anthropic, 4 Gemini. The address an index fills in; nothing for other indexes.
std::optional<std::u16string> SelectorAddress(int index);

// The service an address names: a built-in endpoint by exact, case-sensitive equality; any
// other address is a generic chat server.
Service ServiceOf(std::u16string_view address);

}  // namespace parlix::ai
