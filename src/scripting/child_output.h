// What a script's child process writes: cut into lines for the server window, within bounds.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::scripting {

enum class OutputStream { Out, Err };

struct OutputLine {
    OutputStream stream;
    std::string text;  // UTF-8 as the child wrote it, without the line end and terminal escapes
};

// Bounds of what one run may show: a child printing in a loop must neither flood the window nor
// fill memory. Lines past them are counted, not kept.
inline constexpr std::size_t kMaxOutputLineBytes = 1024;  // longer lines are cut, ending in " …"
inline constexpr std::size_t kMaxOutputLines = 500;       // shown per run
inline constexpr std::size_t kOutputBurstLines = 50;      // shown at once before the rate applies
inline constexpr double kOutputLinesPerSecond = 10;

// Splits the child's two streams into lines (LF ends one; a CR before it is dropped, terminal
// escape sequences are removed) and lets through what the bounds allow. One per run, on the
// thread that waits for the child.
class ChildOutput {
public:
    using Clock = std::chrono::steady_clock;

    explicit ChildOutput(Clock::time_point start);

    // The lines that the bytes complete and that the bounds let through.
    std::vector<OutputLine> Take(OutputStream stream, std::string_view bytes, Clock::time_point now);
    // At the end of the run: the unfinished last lines of both streams, within the bounds.
    std::vector<OutputLine> Finish(Clock::time_point now);
    // How many lines the bounds left out so far.
    std::size_t LeftOut() const { return m_leftOut; }

private:
    struct Pending {
        std::string text;
        bool cut = false;  // the line passed kMaxOutputLineBytes: the rest up to its end is skipped
    };

    void Append(OutputStream stream, std::string_view bytes, Clock::time_point now, std::vector<OutputLine>& out);
    void Complete(OutputStream stream, Clock::time_point now, std::vector<OutputLine>& out);
    bool Admit(Clock::time_point now);

    Pending m_pending[2];
    double m_tokens = static_cast<double>(kOutputBurstLines);
    Clock::time_point m_refilled;
    std::size_t m_shown = 0;
    std::size_t m_leftOut = 0;
};

}  // namespace parlix::scripting
