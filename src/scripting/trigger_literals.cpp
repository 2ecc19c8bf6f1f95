// Reads the literal prefix and the longest required run of a trigger pattern, giving up when unsure.
#include "scripting/trigger_literals.h"

namespace parlix::scripting {

namespace {

constexpr std::string_view kMeta = "\\^$.|?*+()[]{}";
// Escapes longer than the one character after the backslash (hex and code-unit values, octal,
// control characters, names, properties, group references, quoting): their tail would read as
// literal text, so a pattern using them is not read at all.
constexpr std::string_view kLongEscapes = "xuckgNpPoQ0123456789";

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// Constructs after which a literal is not required on every match: an alternative, an optional
// or repeated-zero-times group, verbs, lookarounds, option settings, conditions, POSIX classes.
bool HasUnreadableParts(std::string_view pattern)
{
    if (Contains(pattern, '|') || pattern.find("(*") != std::string_view::npos) return true;
    for (std::size_t at = pattern.find("(?"); at != std::string_view::npos; at = pattern.find("(?", at + 1)) {
        if (pattern.substr(at, 3) != "(?:") return true;
    }
    for (std::size_t at = pattern.find(')'); at != std::string_view::npos; at = pattern.find(')', at + 1)) {
        if (at + 1 < pattern.size() && Contains("?*{", pattern[at + 1])) return true;
    }
    for (const std::string_view posix : {"[:", "[.", "[="}) {
        if (pattern.find(posix) != std::string_view::npos) return true;
    }
    return false;
}

// Length of the class at the start of rest, read as the compiler gets it: "[]" is empty, "[^]"
// any byte, else up to the first unescaped "]". 0 when it does not end.
std::size_t ClassLength(std::string_view rest)
{
    if (rest.starts_with("[]")) return 2;
    std::size_t j = rest.starts_with("[^") ? 2 : 1;
    while (j < rest.size() && rest[j] != ']') j += rest[j] == '\\' ? 2 : 1;
    return j < rest.size() ? j + 1 : 0;
}

class LiteralReader {
public:
    explicit LiteralReader(std::string_view pattern) : m_pattern(pattern) {}

    // False when the pattern holds something this reading does not understand.
    bool Read()
    {
        std::size_t i = 0;
        while (i < m_pattern.size()) {
            const std::size_t step = Step(i);
            if (step == 0) return false;
            i += step;
        }
        EndRun();
        return true;
    }

    TriggerLiterals Result() const { return {m_prefix, m_longest}; }

private:
    // Reads the piece at i; returns its length, 0 to give up.
    std::size_t Step(std::size_t i)
    {
        const std::string_view rest = m_pattern.substr(i);
        const char c = rest[0];
        if (c == '\\') {
            EndRun();
            return rest.size() < 2 || Contains(kLongEscapes, rest[1]) ? 0 : 2;
        }
        if (c == '[') {
            EndRun();
            return ClassLength(rest);
        }
        if (c == '{') {  // a counted repeat; the character before it was already left out
            EndRun();
            const std::size_t close = rest.find('}');
            return close == std::string_view::npos ? 0 : close + 1;
        }
        if (rest.starts_with("(?:")) {
            EndRun();
            return 3;
        }
        if (Contains(kMeta, c)) {
            EndRun();
            return 1;
        }
        // A character that may occur zero times is not required, and ends the run before it.
        if (rest.size() > 1 && Contains("?*{", rest[1])) {
            EndRun();
            return 1;
        }
        if (m_run.empty()) m_runStart = i;
        m_run += c;
        return 1;
    }

    void EndRun()
    {
        if (m_run.empty()) return;
        const bool atStart = m_runStart == 0 || (m_runStart == 1 && m_pattern[0] == '^');
        if (atStart && m_prefix.empty()) m_prefix = m_run;
        if (m_run.size() > m_longest.size()) m_longest = m_run;
        m_run.clear();
    }

    std::string_view m_pattern;
    std::string m_run;
    std::size_t m_runStart = 0;
    std::string m_prefix;
    std::string m_longest;
};

}  // namespace

TriggerLiterals ReadTriggerLiterals(std::string_view pattern)
{
    if (HasUnreadableParts(pattern)) return {};
    LiteralReader reader(pattern);
    if (!reader.Read()) return {};
    return reader.Result();
}

}  // namespace parlix::scripting
