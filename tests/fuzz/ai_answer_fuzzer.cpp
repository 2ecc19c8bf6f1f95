// The chatbot's reading of service replies: any bytes, read as the reply of every service and as
// an error reply, must give nothing or well-formed UTF-8 text, without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/service_answer.h"

namespace {

using parlix::ai::Service;

void CheckText(const std::optional<std::string>& text)
{
    if (!text) return;
    // Serialising strictly throws on bytes that are not UTF-8: the answer goes out as IRC text.
    try {
        (void)nlohmann::json(*text).dump();
    } catch (const nlohmann::json::exception&) {
        std::fprintf(stderr, "the text read from a reply is not UTF-8\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    for (const Service service : {Service::OpenAiResponses, Service::DeepSeek, Service::Anthropic,
                                  Service::Gemini, Service::Generic}) {
        CheckText(parlix::ai::AnswerOf(service, reply));
    }
    CheckText(parlix::ai::ErrorMessageOf(reply));
    return 0;
}
