// The provider over a caller's memory block.
#include "restkit/data_provider.h"

#include <algorithm>
#include <cstring>

namespace parlix::restkit {

std::size_t memory_data_provider::read(char* buffer, std::size_t maximum)
{
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(maximum, m_size - m_position));
    if (count != 0) {
        std::memcpy(buffer, m_block + m_position, count);
    }
    m_position += count;
    return count;
}

}  // namespace parlix::restkit
