// Trigger patterns: compiled once per text (cached), matched against whole received lines as bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::scripting {

// Why a pattern does not compile, and at which byte of its UTF-8 form.
struct PatternError {
    std::u16string message;
    std::size_t offset = 0;
};

// Nothing when the pattern (UTF-8) compiles; else the compiler's message and position.
std::optional<PatternError> CheckPattern(std::string_view pattern);

// Matches the whole line against the pattern (bytes: "." is one byte). On a match, returns the
// whole match and every capture group in order as UTF-16 (a group that took no part is empty).
// Nothing when the pattern does not match, does not compile, or the match hit the work limits
// (so no pattern or line can stall a session). Any thread.
std::optional<std::vector<std::u16string>> MatchWholeLine(std::string_view pattern, std::string_view line);

}  // namespace parlix::scripting
