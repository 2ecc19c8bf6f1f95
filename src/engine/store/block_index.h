// BlockIndex: where each line of one block of stored lines starts, when it happened and its mark,
// in about three bytes a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace parlix::engine {

// Per line: its start in the block (16 bits: an ordinary block is 64 KiB, a long line's own
// block starts it at 0) and one stamp byte, the mark in its top bit and below it the seconds
// since the line before (0 to 126). Every kCheckpointLines-th line keeps its whole time, so a
// line's time is summed from at most that many stamps. A line whose time does not follow the
// line before within 126 seconds (a quiet channel, lines of the server's history, a clock set
// back) has the escape stamp and its whole time in a short side list.
//   seconds 1000 1000 1003 5000 4990   ->   checkpoint 1000, stamps 0 0 3 esc esc,
//                                            side list (3: 5000) (4: 4990)
class BlockIndex {
public:
    static constexpr std::size_t kCheckpointLines = 32;

    void Append(std::uint32_t start, std::uint32_t seconds, bool marked);

    std::size_t Size() const { return m_starts.size(); }
    std::uint32_t Start(std::size_t line) const { return m_starts[line]; }
    std::uint32_t Seconds(std::size_t line) const;
    bool Marked(std::size_t line) const { return (m_stamps[line] & kMarkBit) != 0; }

    // The block takes no more lines: its lists give back what they reserved for growing.
    void Fit();
    std::size_t MemoryBytes() const;

private:
    static constexpr std::uint8_t kMarkBit = 0x80;
    static constexpr std::uint8_t kEscape = 0x7F;

    std::uint32_t EscapedSeconds(std::size_t line) const;

    std::vector<std::uint16_t> m_starts;
    std::vector<std::uint8_t> m_stamps;
    std::vector<std::uint32_t> m_checkpoints;                        // line 0, 32, 64, ...
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_escaped;  // (line, seconds), by line
    std::uint32_t m_lastSeconds = 0;
};

}  // namespace parlix::engine
