// The resident memory of this process, as the kernel counts it.
#pragma once

#include <cstddef>
#include <optional>

namespace parlix::scripting {

// The bytes of this process now resident in memory (from /proc/self/statm); nothing when the
// kernel does not tell. Cheap enough to ask every few milliseconds. Any thread.
std::optional<std::size_t> ResidentBytes();

}  // namespace parlix::scripting
