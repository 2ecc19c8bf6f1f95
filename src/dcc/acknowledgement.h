// The acknowledgement a receiver of "DCC SEND" writes back after every read, and how the
// sender counts them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace parlix::dcc {

// The bytes received so far as 4 bytes, most significant first: 0x01020304 -> {1, 2, 3, 4}.
// The count is 32 bits and wraps past 4 GiB (4294967301 -> {0, 0, 0, 5}), which is what senders
// of large files compare it with.
inline std::array<unsigned char, 4> Acknowledgement(std::int64_t received)
{
    const auto count = static_cast<std::uint32_t>(static_cast<std::uint64_t>(received));
    return {static_cast<unsigned char>(count >> 24), static_cast<unsigned char>(count >> 16),
            static_cast<unsigned char>(count >> 8), static_cast<unsigned char>(count)};
}

// The acknowledgements read so far, as a byte count that goes on past 4 GiB: each 32-bit count
// is taken as the nearest count at or above the previous one; one that would be above what was
// sent (bytes never sent, or a count that went back) is no acknowledgement and is ignored, so a
// confused peer can never make an unfinished transfer look complete.
class AcknowledgedCount {
public:
    // start: what the receiver had before this connection (a resume); its counts go on from there.
    explicit AcknowledgedCount(std::int64_t start = 0) : m_acknowledged(start) {}

    void Take(const unsigned char* bytes, std::size_t length, std::int64_t sent)
    {
        for (std::size_t i = 0; i < length; ++i) {
            m_partial[m_filled++] = bytes[i];
            if (m_filled < 4) continue;
            m_filled = 0;
            const std::uint32_t count = (std::uint32_t{m_partial[0]} << 24) | (std::uint32_t{m_partial[1]} << 16) |
                                        (std::uint32_t{m_partial[2]} << 8) | m_partial[3];
            const std::uint32_t step = count - static_cast<std::uint32_t>(m_acknowledged);
            if (m_acknowledged + step <= sent) m_acknowledged += step;
        }
    }
    std::int64_t Acknowledged() const { return m_acknowledged; }

private:
    unsigned char m_partial[4] = {};
    std::size_t m_filled = 0;
    std::int64_t m_acknowledged = 0;
};

}  // namespace parlix::dcc
