// The hosted services the chatbot knows, by their endpoint address, and the dialog's choices.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlix::ai {

// Local: a self-hosted model behind an OpenAI-compatible chat-completions endpoint, chosen in
// the dialog rather than known by its address (any address may run one).
enum class Service { OpenAiResponses, DeepSeek, Anthropic, Gemini, Generic, Local };

// The selector's entry of the local service, and the address it fills in.
inline constexpr int kLocalServiceIndex = 5;

// The service selector's entries: 0 own server (the address is cleared), 1 OpenAI responses,
// 2 DeepSeek, 3 Anthropic, 4 Gemini, 5 local (OpenAI-compatible). The address an index fills
// in; nothing for other indexes.
std::optional<std::u16string> SelectorAddress(int index);

// The service an address names: a built-in endpoint by exact, case-sensitive equality; any
// other address is a generic chat server.
// local (the user chose the local service) makes any address the local service.
Service ServiceOf(std::u16string_view address, bool local = false);

}  // namespace parlix::ai
