// Trigger patterns over PCRE2 (8-bit, no UTF mode), compiled once and shared, with bounded work per thread.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "scripting/trigger_pattern.h"

#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/protocol/utf_text.h"
#include "scripting/trigger_literals.h"

namespace parlix::scripting {

namespace {

// A received line is matched on its session's thread, so no pattern may take long: these bound
// the backtracking of patterns like "(a+)+$" while a plain pattern still matches a line of a
// megabyte (the backtracking of a single-character repeat such as ".+" is not counted per byte).
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
// The JIT's backtracking stack grows up to this size; beyond it the match fails as "no match".
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 4 * 1024 * 1024;
// The whole line must match: anchored at both ends, "$" only at the very end. Triggers are
// written in the ECMAScript dialect: "\uXXXX" (and "\xhh") as its escapes, "[]" matching nothing
// and "[^]" any byte, and a back reference to a group that took no part matching the empty text.
// "." stays off CR and LF (no DOTALL; the newline convention below).
constexpr std::uint32_t kCompileOptions = PCRE2_ANCHORED | PCRE2_ENDANCHORED | PCRE2_DOLLAR_ENDONLY |
                                          PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;
// CR, LF and CRLF are line ends, so "." matches neither CR nor LF as in ECMAScript. Not
// NEWLINE_ANY: in byte mode it would also take 0x85, a continuation byte of UTF-8 text.
constexpr std::uint32_t kNewline = PCRE2_NEWLINE_ANYCRLF;

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct JitStackDeleter {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

std::atomic<std::uint64_t> g_compilations{0};

std::u16string ErrorMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (length < 0) return u"invalid pattern";
    return engine::ToUtf16(std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length)));
}

// Recursion and subroutine calls: "(?R)", "(?1)", "(?+1)", "(?-1)", "(?&name)", "(?P>name)",
// "\g<name>", "\g'1'". Compiled code spends time that grows with the square of the match limit
// on a pattern like "(|(?1))", which the interpreter rejects at once as a recursion loop, so such
// patterns are never compiled to machine code. An escaped "(" that looks like a call only costs
// speed.
bool CallsGroups(std::string_view pattern)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("\\g<") || rest.starts_with("\\g'")) return true;
        if (!rest.starts_with("(?") || rest.size() < 3) continue;
        const std::string_view after = rest.substr(2);
        if (after[0] == 'R' || after[0] == '&' || isDigit(after[0]) || after.starts_with("P>")) return true;
        if ((after[0] == '+' || after[0] == '-') && after.size() > 1 && isDigit(after[1])) return true;
    }
    return false;
}

// Empty alternatives and groups: "(|", "|)", "||", "()", "(?:|". Compiled code can loop without
// end on nests of them (the match limit does not stop it), where the interpreter stops at its
// limit, so such patterns are matched by the interpreter too.
bool HasEmptyBranches(std::string_view pattern)
{
    for (const std::string_view piece : {"(|", "|)", "||", "()", "(?:|"}) {
        if (pattern.find(piece) != std::string_view::npos) return true;
    }
    return false;
}

// A pattern as handed to the compiler, and where "[]" was wrapped (offsets into the typed text).
struct CompilerText {
    std::string text;
    std::vector<std::size_t> wrapped;
};

// The compiler turns "[]" into a plain failure and drops a quantifier on it, so "a[]?b" would
// never match "ab" (ECMAScript: it does). A group around it keeps the quantifier meaningful.
// Escapes, "\Q...\E" and the inside of other classes are copied as they are.
CompilerText WrapEmptyClasses(std::string_view pattern)
{
    CompilerText out;
    std::size_t i = 0;
    const auto copy = [&](std::size_t n) {
        n = std::min(n, pattern.size() - i);
        out.text.append(pattern.substr(i, n));
        i += n;
    };
    while (i < pattern.size()) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("\\Q")) {
            const std::size_t end = rest.find("\\E");
            copy(end == std::string_view::npos ? rest.size() : end + 2);
        } else if (rest[0] == '\\') {
            copy(2);
        } else if (rest.starts_with("[]")) {
            out.wrapped.push_back(i);
            out.text += "(?:[])";
            i += 2;
        } else if (rest[0] == '[') {
            std::size_t j = rest.starts_with("[^") ? 2 : 1;
            while (j < rest.size() && rest[j] != ']') j += rest[j] == '\\' ? 2 : 1;
            copy(j + 1);
        } else {
            copy(1);
        }
    }
    return out;
}

// A compiler error offset in the wrapped text, as an offset in the typed text.
std::size_t TypedOffset(const CompilerText& compiled, std::size_t offset)
{
    std::size_t shift = 0;
    for (const std::size_t typed : compiled.wrapped) {
        const std::size_t start = typed + shift;  // where "(?:[])" begins in the wrapped text
        if (offset <= start) break;
        if (offset < start + 6) return typed;
        shift += 4;
    }
    return offset - shift;
}

using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

// Machine code is made here, before the pattern is shared: matching only reads the code.
CodePtr Compile(std::string_view pattern, std::optional<PatternError>& error)
{
    ++g_compilations;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(pcre2_compile_context_create(nullptr));
    // Without a context "." would match CR: no pattern rather than the wrong dialect.
    if (!context || pcre2_set_newline(context.get(), kNewline) != 0) {
        error = PatternError{ErrorMessage(PCRE2_ERROR_NOMEMORY), 0};
        return nullptr;
    }
    const CompilerText compiled = WrapEmptyClasses(pattern);
    CodePtr code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(compiled.text.data()), compiled.text.size(),
                               kCompileOptions, &errorCode, &errorOffset, context.get()));
    if (!code) {
        error = PatternError{ErrorMessage(errorCode), TypedOffset(compiled, errorOffset)};
        return code;
    }
    // Without JIT (not built in, no executable memory, a pattern that calls groups or has empty
    // branches) the interpreter matches instead.
    if (!CallsGroups(pattern) && !HasEmptyBranches(pattern)) pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    return code;
}

// Everything one thread needs to match: match data and the limits.
class ThreadMatcher {
public:
    ThreadMatcher()
        : m_context(pcre2_match_context_create(nullptr)),
          m_jitStack(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr))
    {
        if (m_context) {
            pcre2_set_match_limit(m_context.get(), kMatchLimit);
            pcre2_set_depth_limit(m_context.get(), kDepthLimit);
            if (m_jitStack) pcre2_jit_stack_assign(m_context.get(), nullptr, m_jitStack.get());
        }
    }

    std::optional<std::vector<std::u16string>> Match(const pcre2_code& code, std::string_view line)
    {
        // Without a match context the limits could not be set: no match rather than no bound.
        if (!m_context) return std::nullopt;
        pcre2_match_data* data = MatchData(code);
        if (!data) return std::nullopt;
        const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
        const int result = pcre2_match(&code, subject, line.size(), 0, 0, data, m_context.get());
        // Any error (match or depth limit, JIT stack exhausted, no memory) counts as no match.
        if (result <= 0) return std::nullopt;
        return Captures(code, data, static_cast<std::uint32_t>(result), line);
    }

private:
    // One match data per thread, grown to the largest group count seen.
    pcre2_match_data* MatchData(const pcre2_code& code)
    {
        std::uint32_t groups = 0;
        pcre2_pattern_info(&code, PCRE2_INFO_CAPTURECOUNT, &groups);
        if (!m_data || pcre2_get_ovector_count(m_data.get()) < groups + 1) {
            m_data.reset(pcre2_match_data_create(groups + 1, nullptr));
        }
        return m_data.get();
    }

    // set: the number of leading groups (the whole match first) that the match returned.
    static std::vector<std::u16string> Captures(const pcre2_code& code, pcre2_match_data* data, std::uint32_t set,
                                                std::string_view line)
    {
        std::uint32_t groups = 0;
        pcre2_pattern_info(&code, PCRE2_INFO_CAPTURECOUNT, &groups);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        std::vector<std::u16string> captures(groups + 1);
        for (std::uint32_t i = 0; i < set && i <= groups; ++i) {
            const PCRE2_SIZE start = ovector[2 * i];
            const PCRE2_SIZE end = ovector[2 * i + 1];
            // A group that took no part in the match is unset and stays empty.
            if (start == PCRE2_UNSET || end < start) continue;
            captures[i] = engine::ToUtf16(line.substr(start, end - start));
        }
        return captures;
    }

    std::unique_ptr<pcre2_match_context, MatchContextDeleter> m_context;
    std::unique_ptr<pcre2_jit_stack, JitStackDeleter> m_jitStack;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> m_data;
};

ThreadMatcher& Matcher()
{
    thread_local ThreadMatcher matcher;
    return matcher;
}

}  // namespace

struct TriggerPattern::Code {
    CodePtr code;
};

TriggerPattern::TriggerPattern(std::string_view pattern) : m_text(pattern)
{
    CodePtr code = Compile(pattern, m_error);
    if (!code) return;
    std::uint32_t minLength = 0;
    if (pcre2_pattern_info(code.get(), PCRE2_INFO_MINLENGTH, &minLength) == 0) m_minLength = minLength;
    TriggerLiterals literals = ReadTriggerLiterals(pattern);
    m_prefix = std::move(literals.prefix);
    // The prefix already covers a required run that is the prefix itself.
    if (literals.required.size() > m_prefix.size()) m_required = std::move(literals.required);
    m_code = std::make_unique<Code>(Code{std::move(code)});
}

bool TriggerPattern::CouldMatch(std::string_view line) const
{
    return line.size() >= m_minLength && line.starts_with(m_prefix) &&
           (m_required.empty() || line.find(m_required) != std::string_view::npos);
}

TriggerPattern::~TriggerPattern() = default;

std::optional<std::vector<std::u16string>> TriggerPattern::Match(std::string_view line) const
{
    if (!m_code || !CouldMatch(line)) return std::nullopt;
    return Matcher().Match(*m_code->code, line);
}

std::optional<PatternError> CheckPattern(std::string_view pattern) { return TriggerPattern(pattern).Error(); }

std::optional<std::vector<std::u16string>> MatchWholeLine(std::string_view pattern, std::string_view line)
{
    return TriggerPattern(pattern).Match(line);
}

std::uint64_t PatternCompilations() { return g_compilations; }

}  // namespace parlix::scripting
