// Block packing with LZ4's high-compression mode: chat text packs to about a third, and packing
// runs at about a hundred megabytes a second on the packing thread (a fraction of a microsecond
// a line), while unpacking runs at gigabytes a second, as fast as for LZ4's fast mode, so
// reading back a screenful costs microseconds and a search through a million lines stays quick.
#include "engine/store/block_packing.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cstring>
#include <vector>

namespace parlix::engine {

namespace {

// Of LZ4's high-compression levels (3 to 12), the lowest ones keep most of the gain: on flooded
// chat text, level 4 packs about 30% smaller than the fast mode, level 9 only 4% smaller again
// at a third of the speed.
constexpr int kPackingLevel = 4;

}  // namespace

PackedBlock PackBlock(std::string_view plain)
{
    // One scratch buffer and one packing state per thread, so packing allocates nothing once the
    // largest block was seen.
    thread_local std::vector<char> scratch;
    thread_local std::vector<char> state(static_cast<std::size_t>(LZ4_sizeofStateHC()));
    const int plainSize = static_cast<int>(plain.size());
    scratch.resize(static_cast<std::size_t>(LZ4_compressBound(plainSize)));
    const int size = LZ4_compress_HC_extStateHC(state.data(), plain.data(), scratch.data(), plainSize,
                                                static_cast<int>(scratch.size()), kPackingLevel);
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
