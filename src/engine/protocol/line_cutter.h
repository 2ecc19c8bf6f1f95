// LineCutter: turns the received byte stream into complete, stripped protocol lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlix::engine {

// Removes CR, LF and tab bytes from both ends: "\t:a PING x\r" -> ":a PING x".
std::string_view StripLine(std::string_view line);

// Bytes are cut at every LF; a piece followed by LF is a complete line, the rest waits for the
// next read. A NUL ends its line's content: the bytes from it to the LF are dropped, the lines
// after it are kept. A line longer than kMaxLine bytes keeps its first kMaxLine bytes, so a peer
// that never sends LF cannot make the buffer grow without bound.
//   Feed("PING a\r\nPRIV") -> "PING a";  Feed("MSG x\n") -> "PRIVMSG x"
class LineCutter {
public:
    static constexpr std::size_t kMaxLine = 16 * 1024 * 1024;

    // Calls onLine(std::string_view strippedLine) for each line that bytes complete, in order.
    // A line that lies wholly inside bytes is passed without being copied.
    template <typename OnLine>
    void Feed(std::string_view bytes, OnLine&& onLine)
    {
        while (!bytes.empty()) {
            const std::size_t lf = bytes.find('\n');
            const bool complete = lf != std::string_view::npos;
            std::string_view piece = complete ? bytes.substr(0, lf) : bytes;
            bytes = complete ? bytes.substr(lf + 1) : std::string_view();
            if (complete && m_partial.empty() && !m_skipping && piece.find('\0') == std::string_view::npos) {
                onLine(StripLine(piece));
                continue;
            }
            Keep(piece);
            if (!complete) continue;
            onLine(StripLine(m_partial));
            Reset();
        }
    }

    // Bytes of an incomplete line waiting for its LF.
    std::size_t PendingBytes() const { return m_partial.size(); }

private:
    void Keep(std::string_view piece);
    void Reset();

    std::string m_partial;
    bool m_skipping = false;  // after a NUL or past kMaxLine, until the next LF
};

}  // namespace parlix::engine
