// Block packing with Zstandard at its default level: on flooded chat text it packs a block to
// under a third, smaller than LZ4's high-compression mode did, at about a third of its CPU (some
// 0.2 µs a line on the packing thread against 0.7 µs); unpacking runs at more than a gigabyte a
// second, so reading back a screenful costs microseconds and a search through a million lines
// stays quick.
#include "engine/store/block_packing.h"

#include <zstd.h>

#include <cstring>
#include <vector>

namespace parlix::engine {

namespace {

// Level 1 packs the flood's text 5% larger for hardly less time; levels above 3 cost more than
// they save.
constexpr int kPackingLevel = 3;

struct FreeContexts {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// A block is only ever unpacked into a buffer of its known size and never leaves memory, so the
// frame needs neither the size nor a checksum.
ZSTD_CCtx* PackingContext()
{
    thread_local const std::unique_ptr<ZSTD_CCtx, FreeContexts> context = [] {
        std::unique_ptr<ZSTD_CCtx, FreeContexts> made(ZSTD_createCCtx());
        if (made) {
            ZSTD_CCtx_setParameter(made.get(), ZSTD_c_compressionLevel, kPackingLevel);
            ZSTD_CCtx_setParameter(made.get(), ZSTD_c_contentSizeFlag, 0);
            ZSTD_CCtx_setParameter(made.get(), ZSTD_c_checksumFlag, 0);
        }
        return made;
    }();
    return context.get();
}

ZSTD_DCtx* UnpackingContext()
{
    thread_local const std::unique_ptr<ZSTD_DCtx, FreeContexts> context = [] {
        return std::unique_ptr<ZSTD_DCtx, FreeContexts>(ZSTD_createDCtx());
    }();
    return context.get();
}

}  // namespace

PackedBlock PackBlock(std::string_view plain)
{
    // One scratch buffer and one context per thread, so packing allocates nothing once the
    // largest block was seen.
    thread_local std::vector<char> scratch;
    ZSTD_CCtx* context = PackingContext();
    if (context == nullptr) return {};
    scratch.resize(ZSTD_compressBound(plain.size()));
    const std::size_t size = ZSTD_compress2(context, scratch.data(), scratch.size(), plain.data(), plain.size());
    if (ZSTD_isError(size) || size >= plain.size()) return {};
    PackedBlock packed{std::make_unique_for_overwrite<char[]>(size), size};
    std::memcpy(packed.bytes.get(), scratch.data(), size);
    return packed;
}

bool UnpackBlock(std::string_view packed, char* out, std::size_t plainSize)
{
    ZSTD_DCtx* context = UnpackingContext();
    if (context == nullptr) return false;
    const std::size_t size = ZSTD_decompressDCtx(context, out, plainSize, packed.data(), packed.size());
    return !ZSTD_isError(size) && size == plainSize;
}

}  // namespace parlix::engine
