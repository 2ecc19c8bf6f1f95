// LineCutter: turns the received byte stream into complete, stripped protocol lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlix::engine {

// Removes CR, LF and tab bytes from both ends: "\t:a PING x\r" -> ":a PING x".
std::string_view StripLine(std::string_view line);

// Bytes are cut at every LF; a piece followed by LF is a complete line, the rest waits for the
// next read. A NUL, which no protocol line may hold, is shown as the control picture U+2400 and
// the rest of its line is kept. A line longer than kMaxLine bytes keeps its first kMaxLine bytes
// (cut at a character boundary) followed by the cut note, so a peer that never sends LF cannot
// make the buffer grow without bound, and the reader sees that something is missing.
//   Feed("PING a\r\nPRIV") -> "PING a";  Feed("MSG x\n") -> "PRIVMSG x"
//   Feed("PRIVMSG #c :hello\0world\r\n") -> "PRIVMSG #c :hello\u2400world"
class LineCutter {
public:
    static constexpr std::size_t kMaxLine = 16 * 1024 * 1024;
    static constexpr std::string_view kNulPicture = "\xE2\x90\x80";  // U+2400

    // The text (UTF-8) that ends a line cut at kMaxLine; empty until set.
    void SetCutNote(std::string note) { m_cutNote = std::move(note); }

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
            if (complete && m_partial.empty() && piece.size() <= kMaxLine && piece.find('\0') == std::string_view::npos) {
                onLine(StripLine(piece));
                continue;
            }
            Keep(piece);
            if (!complete) continue;
            if (m_cut) m_partial.append(m_cutNote);
            onLine(StripLine(m_partial));
            Reset();
        }
    }

    // Bytes of an incomplete line waiting for its LF.
    std::size_t PendingBytes() const { return m_partial.size(); }

private:
    void Keep(std::string_view piece);
    void Append(std::string_view text);
    void Reset();

    std::string m_partial;
    std::string m_cutNote;
    bool m_cut = false;  // past kMaxLine: the rest is skipped until the next LF
};

}  // namespace parlix::engine
