// Trigger patterns and received lines: the text up to the first line feed is the pattern, the rest
// the line. Nothing may crash or hang, and the two entry points must agree: a pattern the checker
// rejects never matches, and one that matches compiles, with the whole match first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scripting/trigger_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view pattern = input.substr(0, split);
    const std::string_view line = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const auto error = parlix::scripting::CheckPattern(pattern);
    const auto match = parlix::scripting::MatchWholeLine(pattern, line);
    if (error && (match || error->offset > pattern.size() || error->message.empty())) std::abort();
    if (match && match->empty()) std::abort();
    return 0;
}
