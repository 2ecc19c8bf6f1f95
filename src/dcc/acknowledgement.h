// The acknowledgement a receiver of "DCC SEND" writes back after every read.
#pragma once

#include <array>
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

}  // namespace parlix::dcc
