// Block packing with LZ4: chat text packs to less than half and packing runs at several
// hundred megabytes a second, unpacking at gigabytes, so reading back a screenful costs
// microseconds.
#include "engine/store/block_packing.h"

#include <lz4.h>

#include <cstring>
#include <vector>

namespace parlix::engine {

PackedBlock PackBlock(std::string_view plain)
{
    // One scratch buffer per thread, as large as the worst case of the largest block seen.
    thread_local std::vector<char> scratch;
    const int plainSize = static_cast<int>(plain.size());
    scratch.resize(static_cast<std::size_t>(LZ4_compressBound(plainSize)));
    const int size = LZ4_compress_default(plain.data(), scratch.data(), plainSize, static_cast<int>(scratch.size()));
    if (size <= 0 || static_cast<std::size_t>(size) >= plain.size()) return {};
    PackedBlock packed{std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size)), static_cast<std::size_t>(size)};
    std::memcpy(packed.bytes.get(), scratch.data(), packed.size);
    return packed;
}

bool UnpackBlock(std::string_view packed, char* out, std::size_t plainSize)
{
    const int size = LZ4_decompress_safe(packed.data(), out, static_cast<int>(packed.size()), static_cast<int>(plainSize));
    return size >= 0 && static_cast<std::size_t>(size) == plainSize;
}

}  // namespace parlix::engine
