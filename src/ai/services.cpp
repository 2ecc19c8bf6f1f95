// The built-in endpoints of the hosted services and how an address is matched to one.
#include "ai/services.h"

#include <array>

namespace parlix::ai {

namespace {

struct BuiltIn {
    Service service;
    std::u16string_view address;
};

// In the order of the service selector's entries 1 to 4.
constexpr std::array kBuiltIns = {
    BuiltIn{Service::OpenAiResponses, u"https://api.openai.com/v1/responses"},
    BuiltIn{Service::DeepSeek, u"https://api.deepseek.com/chat/completions"},
    BuiltIn{Service::Anthropic, u"https://api.anthropic.com/v1/messages"},
    BuiltIn{Service::Gemini,
            u"https://generativelanguage.googleapis.com/v1beta/models/gemini-2.5-flash:generateContent"},
};

}  // namespace

std::optional<std::u16string> SelectorAddress(int index)
{
    if (index == 0) return std::u16string();
    // The usual address of a model server on this machine; the user changes the port or path.
    if (index == kLocalServiceIndex) return std::u16string(u"http://127.0.0.1:8080/v1/chat/completions");
    if (index < 1 || index > static_cast<int>(kBuiltIns.size())) return std::nullopt;
    return std::u16string(kBuiltIns[static_cast<std::size_t>(index - 1)].address);
}

Service ServiceOf(std::u16string_view address, bool local)
{
    if (local) return Service::Local;
    for (const auto& builtIn : kBuiltIns) {
        if (builtIn.address == address) return builtIn.service;
    }
    return Service::Generic;
}

}  // namespace parlix::ai
