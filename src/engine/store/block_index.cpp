// BlockIndex: line starts, stamp bytes of seconds since the line before, checkpoints and escapes.
#include "engine/store/block_index.h"

#include <algorithm>

namespace parlix::engine {

// Stores line times as small steps and sums them again on reading. Lines must be appended in
// order: each step counts from m_lastSeconds, and the side list stays sorted by line for its
// binary search.
void BlockIndex::Append(std::uint32_t start, std::uint32_t seconds, bool marked)
{
    const std::size_t line = m_starts.size();
    m_starts.push_back(static_cast<std::uint16_t>(start));
    std::uint8_t stamp = 0;
    if (line % kCheckpointLines == 0) {
        m_checkpoints.push_back(seconds);
    } else if (seconds >= m_lastSeconds && seconds - m_lastSeconds < kEscape) {
        stamp = static_cast<std::uint8_t>(seconds - m_lastSeconds);
    } else {
        // Time going backwards also lands here, as the unsigned difference would wrap around.
        stamp = kEscape;
        m_escaped.emplace_back(static_cast<std::uint32_t>(line), seconds);
    }
    m_stamps.push_back(static_cast<std::uint8_t>(stamp | (marked ? kMarkBit : 0)));
    m_lastSeconds = seconds;
}

std::uint32_t BlockIndex::Seconds(std::size_t line) const
{
    const std::size_t from = line - line % kCheckpointLines;
    std::uint32_t seconds = m_checkpoints[from / kCheckpointLines];
    for (std::size_t i = from + 1; i <= line; ++i) {
        const std::uint8_t step = m_stamps[i] & ~kMarkBit;
        seconds = step == kEscape ? EscapedSeconds(i) : seconds + step;
    }
    return seconds;
}

std::uint32_t BlockIndex::EscapedSeconds(std::size_t line) const
{
    const auto at = std::lower_bound(m_escaped.begin(), m_escaped.end(), line,
                                     [](const auto& entry, std::size_t wanted) { return entry.first < wanted; });
    // An entry is sure to exist: Append adds one with every escape stamp.
    return at->second;
}

void BlockIndex::Fit()
{
    m_starts.shrink_to_fit();
    m_stamps.shrink_to_fit();
    m_checkpoints.shrink_to_fit();
    m_escaped.shrink_to_fit();
}

std::size_t BlockIndex::MemoryBytes() const
{
    // Taking sizeof front() is fine on an empty list, since the call is never evaluated.
    return m_starts.capacity() * sizeof(std::uint16_t) + m_stamps.capacity() + m_checkpoints.capacity() * sizeof(std::uint32_t) +
           m_escaped.capacity() * sizeof(m_escaped.front());
}

}  // namespace parlix::engine
