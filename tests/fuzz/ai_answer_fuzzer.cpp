// The chatbot's reading of service replies: any bytes, read as the reply of every service and as
// an error reply, must give nothing or well-formed UTF-8 text, without crashing or hanging; the
// fault told for a reply without an answer agrees with the answer, and what of an answer is sent
// holds no control character that could make it a CTCP request or cut it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/answer_text.h"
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

// The line break and the formatting codes: the only controls an answer keeps.
constexpr std::string_view kKeptControls = "\n\x02\x03\x0F\x11\x16\x1D\x1E\x1F";

void CheckSendable(const std::optional<std::string>& text)
{
    if (!text) return;
    for (const char c : parlix::ai::SendableAnswer(*text)) {
        if (static_cast<unsigned char>(c) < 0x20 && kKeptControls.find(c) == std::string_view::npos) {
            std::fprintf(stderr, "a control character is left in what an answer sends\n");
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    for (const Service service : {Service::OpenAiResponses, Service::DeepSeek, Service::Anthropic,
                                  Service::Gemini, Service::Generic}) {
        const auto answer = parlix::ai::AnswerOf(service, reply);
        CheckText(answer);
        CheckSendable(answer);
        if ((parlix::ai::FaultOf(service, reply) == parlix::ai::ReplyFault::None) != answer.has_value()) {
            std::fprintf(stderr, "the fault told for a reply disagrees with its answer\n");
            std::abort();
        }
    }
    CheckText(parlix::ai::ErrorMessageOf(reply));
    return 0;
}
