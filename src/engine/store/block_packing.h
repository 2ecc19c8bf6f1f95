// Block packing: the line store's closed blocks of text, made small and given back byte for byte.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace parlix::engine {

struct PackedBlock {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};

// The packed form of plain, in memory of its exact size; empty (no bytes) when packing would not
// make it smaller.
PackedBlock PackBlock(std::string_view plain);

// Unpacks packed into out, which takes exactly plainSize bytes. False when packed does not hold
// that many bytes (which only a fault in memory can cause).
bool UnpackBlock(std::string_view packed, char* out, std::size_t plainSize);

}  // namespace parlix::engine
