// Trigger patterns: compiled once with their record, matched against whole received lines as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// One trigger (UTF-8), compiled when it is made. The scripts list keeps it with its record, so a
// received line costs a match per trigger and never a compile, however many triggers there are.
// Immutable once made: every thread may match with it at once (each thread has its own match
// data and limits).
class TriggerPattern {
public:
    explicit TriggerPattern(std::string_view pattern);
    ~TriggerPattern();
    TriggerPattern(const TriggerPattern&) = delete;
    TriggerPattern& operator=(const TriggerPattern&) = delete;

    const std::string& Text() const { return m_text; }
    // Nothing when the pattern compiled; else the compiler's message and position.
    const std::optional<PatternError>& Error() const { return m_error; }
    // Matches the whole line against the pattern (bytes: "." is one byte). On a match, returns
    // the whole match and every capture group in order as UTF-16 (a group that took no part is
    // empty). Nothing when the pattern does not match, does not compile, or the match hit the
    // work limits (so no pattern or line can stall a session). Any thread.
    std::optional<std::vector<std::u16string>> Match(std::string_view line) const;

private:
    // False when the line lacks what the pattern demands of every match, which skips the match
    // itself: a line checked against hundreds of triggers mostly costs these compares.
    bool CouldMatch(std::string_view line) const;

    struct Code;
    std::string m_text;
    std::string m_prefix;
    std::string m_required;
    std::size_t m_minLength = 0;
    std::unique_ptr<Code> m_code;  // null: the pattern does not compile
    std::optional<PatternError> m_error;
};

// Nothing when the pattern (UTF-8) compiles; else the compiler's message and position.
std::optional<PatternError> CheckPattern(std::string_view pattern);

// TriggerPattern(pattern).Match(line): compiles the pattern for this one call.
std::optional<std::vector<std::u16string>> MatchWholeLine(std::string_view pattern, std::string_view line);

// How many patterns this process has compiled; tests and the benchmark watch that matching
// compiles nothing. Any thread.
std::uint64_t PatternCompilations();

}  // namespace parlix::scripting
